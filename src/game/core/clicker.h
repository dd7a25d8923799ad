#pragma once
// The mouse auto-clicker without Windows: when its key may toggle it, how many clicks
// are due against the clock, the messages of one click, and the fade and placement of
// the "鼠标连打中" notice over the game.
#include <array>
#include <cstdint>
#include <string_view>

#include "base/core/scale.h"

namespace lk::game {

inline constexpr const char* kAutoClickKey = "AutoClick";  // "true" / "false"
// "启用" at start: only "false" unchecks it.
inline bool AutoClickOnAtStart(std::string_view v) { return v != "false"; }
inline const char* AutoClickSetting(bool checked) { return checked ? "true" : "false"; }

// What the clicker's key does.
enum class ClickToggle { Nothing, Start, Stop };
// It proceeds when "启用" is checked and the game runs, or when the game is gone and the
// clicker still runs (it is then stopped).
ClickToggle DecideClickToggle(bool enableChecked, bool gameRunning, bool clickerRunning);

// Twenty clicks a second, kept against the clock: the timer may come late by a system
// tick (about 15.6 ms on Windows), so ticks are not counted.
inline constexpr int kClickPeriodMs = 50;
// At most this many clicks are sent in one tick; a longer stall drops the backlog
// instead of bursting clicks into the game.
inline constexpr int kMaxClicksPerTick = 2;

struct ClickSchedule {
  std::int64_t startMs = 0;  // clock when the clicker was started
  std::int64_t sent = 0;     // clicks counted as sent (or dropped) since then
};
// A schedule starting now.
inline ClickSchedule StartClickSchedule(std::int64_t nowMs) { return {nowMs, 0}; }
// Clicks to send at this tick: one per 50 ms since the start (the first 50 ms after it)
// not yet sent, at most kMaxClicksPerTick. The clock must not go backwards; it is
// ignored when it does.
int DueClicks(ClickSchedule& s, std::int64_t nowMs);

// The three messages of one click, posted to the game window at the cursor's position in
// client coordinates.
struct ClickMessage {
  unsigned message;
  unsigned wParam;
};
inline constexpr std::array<ClickMessage, 3> kClickMessages = {{
    {0x0200, 2},  // WM_MOUSEMOVE
    {0x0201, 1},  // WM_LBUTTONDOWN, MK_LBUTTON
    {0x0202, 0},  // WM_LBUTTONUP
}};
// lParam of the messages: x in the low word, y in the high word, each as a 16-bit
// two's-complement value, so a cursor left of or above the client area keeps its y and x.
std::uint32_t PackClickPosition(int x, int y);

// Where a click lands in the game window's own pixels: the cursor's offset from the
// client origin measured in physical pixels, scaled from the monitor's dpi to the
// window's (a game that is not DPI-aware has 96 on a 144 monitor: 3 physical pixels are
// 2 of its own). Rounded to the nearest pixel. Unscaled when either dpi is unknown (0), as on Windows 7.
struct ClientOffset {
  int x, y;
};
ClientOffset ToWindowPixels(int dx, int dy, int windowDpi, int monitorDpi);

// Fade of the notice: alpha 0..255 and the step that drives it.
struct IndicatorFade {
  int alpha = 0;
  int step = 0;
};
// One 10 ms fade tick.
struct FadeTick {
  bool apply;  // set alpha on the notice (click-through)
  int alpha;
  bool stop;   // stop the fade timer
};
// While the clicker runs alpha climbs 3, 8, 15 … 168, 195 and the timer stops at 180 or
// more; while it is stopped alpha falls by the step (169, 144 … 15), then goes to 0 and
// the timer stops.
FadeTick StepIndicatorFade(IndicatorFade& f, bool clickerRunning);

// Where the notice goes over the game window, from the frame of the program's own main
// window: border = (window width - client width) / 2, caption = window height - client
// height - border; left = game left + border + 15, top = game top + caption - 3. Sizes and
// places are device pixels; the 15 and 3 are design pixels, scaled to dpi.
struct ScreenPoint {
  int x, y;
};
ScreenPoint IndicatorPosition(int gameLeft, int gameTop, int ownWindowWidth, int ownClientWidth,
                        int ownWindowHeight, int ownClientHeight, int dpi = kDesignDpi);
// The notice shows only while the foreground window's process is exactly
// "dontstarve_steam.exe" (compared with case).
bool IndicatorShownFor(std::string_view foregroundExeName);

// The notice window: 105 x 41 design pixels with one label.
inline constexpr int kIndicatorWidth = 105, kIndicatorHeight = 41;
inline constexpr const char* kIndicatorText = "鼠标连打中";

}  // namespace lk::game
