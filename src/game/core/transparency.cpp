/*
 * Limits opacity values and computes the panel's slide: the caller keeps the PanelSlide from
 * StartPanelSlide and passes it to PanelSlideTick until that returns true.
 */
#include "game/core/transparency.h"

#include <algorithm>

#include "base/core/gbk.h"

namespace lk::game {

namespace {
// Clamps before narrowing to int, so an oversized value ends at 255 instead of wrapping.
int KeepInRange(long long v) { return (int)std::clamp<long long>(v, kAlphaMin, kAlphaMax); }
}  // namespace

int SliderPositionAtStart(std::string_view gameAlpha, int current) {
  if (gameAlpha.empty()) return current;
  return KeepInRange(ToInt(gameAlpha));
}

int GameAlphaToApply(bool transparencyOn, int sliderPosition) {
  return transparencyOn ? KeepInRange(sliderPosition) : kOpaque;
}

PanelSlide StartPanelSlide(int currentLeft) {
  PanelSlide s;
  s.left = currentLeft;
  // Exact match only: a panel at 695 slides out.
  if (currentLeft == kPanelAwayLeft) {
    s.direction = SlideDirection::In;
    s.counter = kPanelSteps;
  } else {
    s.direction = SlideDirection::Out;
    s.counter = 0;
  }
  return s;
}

bool PanelSlideTick(PanelSlide& s) {
  if (s.direction == SlideDirection::In) {
    if (s.counter <= 0) return true;
    --s.counter;
    // From 696 the first tick gives 677 and the nineteenth 506; the twentieth subtracts 0 and ends
    // the slide.
    s.left -= s.counter;
    return s.counter == 0;
  }
  if (s.counter >= kPanelSteps) {
    s.left = kPanelAwayLeft;
    return true;
  }
  ++s.counter;
  // From 506 the twentieth step reaches 716, hence the reset below.
  s.left += s.counter;
  if (s.counter < kPanelSteps) return false;
  // The way out is 210 pixels against 190 in: it ends where it started.
  s.left = kPanelAwayLeft;
  return true;
}

const char* PanelCaptionAfter(SlideDirection d) {
  return d == SlideDirection::In ? kPanelCaptionIn : kPanelCaptionOut;
}

}  // namespace lk::game
