#pragma once
// The main window's opacity fades without Windows: half-transparent mode and the dimming
// while the interface script changes share one value and one step.

namespace lk::ui {

inline constexpr int kHalfAlpha = 160;
inline constexpr int kFullAlpha = 255;
inline constexpr int kFadeStartStep = 14;

struct Fade {
  int value = kFullAlpha;
  int step = 0;
};

struct FadeTick {
  int alpha;  // to apply now
  bool done;  // the timer stops
};

// Fading down: value - step, the step shrinking by one each tick, until below 160 (or the
// step ran out): then 160. From 255 and 14: 241, 228, 216, 205, 195, 186, 178, 171, 165,
// 160, 156, and 160 to finish.
FadeTick FadeDownTick(Fade& f);
// Fading up: one more, then the step grows by two and is added, until 255 would be
// passed: then 255. Never above 255.
FadeTick FadeUpTick(Fade& f);

}  // namespace lk::ui
