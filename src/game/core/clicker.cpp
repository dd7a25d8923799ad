#include "game/core/clicker.h"

namespace lk::game {

ClickToggle DecideClickToggle(bool enableChecked, bool gameRunning, bool clickerRunning) {
  if (!((enableChecked && gameRunning) || (!gameRunning && clickerRunning))) return ClickToggle::Nothing;
  return clickerRunning ? ClickToggle::Stop : ClickToggle::Start;
}

int DueClicks(ClickSchedule& s, std::int64_t nowMs) {
  if (nowMs <= s.startMs) return 0;
  // With startMs 1000, sent 3 and nowMs 1400, due is 8: five are owed, two go out and sent becomes
  // 8.
  const std::int64_t due = (nowMs - s.startMs) / kClickPeriodMs;
  if (due <= s.sent) return 0;
  std::int64_t n = due - s.sent;
  if (n > kMaxClicksPerTick) n = kMaxClicksPerTick;
  s.sent = due;  // what is over the limit is dropped, not owed
  return (int)n;
}

std::uint32_t PackClickPosition(int x, int y) {
  return ((std::uint32_t)(y & 0xFFFF) << 16) | (std::uint32_t)(x & 0xFFFF);
}

namespace {
int Scale(int v, int to, int from) {
  // Half away from zero, so a point left of the origin scales as its mirror image.
  const long long num = (long long)v * to * 2, den = (long long)from * 2;
  return (int)(num >= 0 ? (num + from) / den : (num - from) / den);
}
}  // namespace

ClientOffset ToWindowPixels(int dx, int dy, int windowDpi, int monitorDpi) {
  if (windowDpi <= 0 || monitorDpi <= 0 || windowDpi == monitorDpi) return {dx, dy};
  return {Scale(dx, windowDpi, monitorDpi), Scale(dy, windowDpi, monitorDpi)};
}

FadeTick StepIndicatorFade(IndicatorFade& f, bool clickerRunning) {
  if (clickerRunning) {
    if (f.alpha >= 180) return {false, f.alpha, true};
    f.alpha += 1;
    f.step += 2;
    f.alpha += f.step;
    if (f.alpha > 255) f.alpha = 255;
    return {true, f.alpha, false};
  }
  // A step of 0 or less would stall or raise alpha: the fade is over then.
  if (f.step > 0 && f.alpha > f.step) {
    // Falls by the step the climb left behind: alpha 195 with step 26 gives 169, then step 25
    // gives 144.
    f.alpha -= f.step;
    f.step -= 1;
    return {true, f.alpha, false};
  }
  f.alpha = 0;
  return {true, 0, true};
}

ScreenPoint IndicatorPosition(int gameLeft, int gameTop, int ownWindowWidth, int ownClientWidth,
                        int ownWindowHeight, int ownClientHeight, int dpi) {
  const int border = (ownWindowWidth - ownClientWidth) / 2;
  const int caption = ownWindowHeight - ownClientHeight - border;
  return {gameLeft + border + ToPx(15, dpi), gameTop + caption - ToPx(3, dpi)};
}

bool IndicatorShownFor(std::string_view foregroundExeName) {
  return foregroundExeName == "dontstarve_steam.exe";
}

}  // namespace lk::game
