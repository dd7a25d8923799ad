#include "ui/core/fade.h"

namespace lk::ui {

FadeTick FadeDownTick(Fade& f) {
  if (f.value < kHalfAlpha || f.step < 0) return {kHalfAlpha, true};
  f.value -= f.step;
  f.step -= 1;
  return {f.value, false};
}

FadeTick FadeUpTick(Fade& f) {
  if (f.value >= kFullAlpha || f.value + f.step > kFullAlpha) return {kFullAlpha, true};
  f.value += 1;
  f.step += 2;
  f.value += f.step;
  // The last step can pass 255 by up to three; an opacity byte would wrap to nearly
  // invisible.
  if (f.value > kFullAlpha) f.value = kFullAlpha;
  return {f.value, false};
}

}  // namespace lk::ui
