#pragma once
// Game-window transparency without Windows: the opacity rules of the slider and the
// "启用透明" box, and the slide of the transparency panel in and out of the window.
#include <string_view>

namespace lk::game {

inline constexpr const char* kGameHyalinizeKey = "GameHyalinize";  // "1" on, "0" off
inline constexpr const char* kGameAlphaKey = "GameAlpha";

// 滑块条1: range and position at start.
inline constexpr int kAlphaMin = 1, kAlphaMax = 255, kAlphaDefault = 150;
inline constexpr int kOpaque = 255;

// Slider position at start: the integer value of GameAlpha kept inside 1..255, or the
// current position when the setting is empty.
int SliderPositionAtStart(std::string_view gameAlpha, int current = kAlphaDefault);
// Opacity applied to the game window: the slider position (kept inside 1..255) while
// transparency is on, fully opaque (the window stays layered) while it is off.
int GameAlphaToApply(bool transparencyOn, int sliderPosition);
// "启用透明" at start: checked only by "1".
inline bool TransparencyOnAtStart(std::string_view hyalinize) { return hyalinize == "1"; }
inline const char* TransparencySetting(bool checked) { return checked ? "1" : "0"; }

// The game-state poll applies transparency once per game: when the game runs, the box is
// checked and the applied flag is clear (the caller then sets the flag).
inline bool PollShouldApply(bool gameRunning, bool transparencyOn, bool appliedFlag) {
  return gameRunning && transparencyOn && !appliedFlag;
}

// The transparency panel 分组框3 and its button 按钮_游戏透明度.
inline constexpr int kPanelAwayLeft = 696;  // left edge while put away
inline constexpr int kPanelSteps = 20;
inline constexpr const char* kPanelCaptionOut = "游戏透明度调节";  // shown while put away
inline constexpr const char* kPanelCaptionIn = "收回";           // shown while slid in

enum class SlideDirection { In, Out };

// A running slide; the button stays disabled until it is done.
struct PanelSlide {
  SlideDirection direction = SlideDirection::In;
  int counter = kPanelSteps;
  int left = kPanelAwayLeft;
};

// Click on the button: slides in when the panel is put away (left edge 696), out otherwise.
PanelSlide StartPanelSlide(int currentLeft);
// One 1 ms tick: moves s.left and answers true when the slide is done. In: the counter
// goes 19 .. 0 and the panel moves left by it (190 pixels in all). Out: the counter goes
// 1 .. 20 and the panel moves right by it; at 20 it is put exactly at 696.
bool PanelSlideTick(PanelSlide& s);
// Caption of the button once a slide in that direction is done (converted by the caller
// in the traditional interface).
const char* PanelCaptionAfter(SlideDirection d);

}  // namespace lk::game
