// Game-window transparency: opacity rules and the slide of the transparency panel.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/transparency.h"

namespace lk::game {
namespace {

TEST(GameAlpha, SliderAtStartAndOpacityApplied) {
  struct {
    const char* setting;
    int position;
  } cases[] = {
      {"", 150}, {"200", 200}, {"1", 1}, {"255", 255}, {"0", 1}, {"300", 255}, {"-4", 1}, {"abc", 1}, {" 90", 90},
  };
  // The text is read as a leading number and held within 1 to 255: "300" ends at 255, and "abc"
  // counts as 0 and so becomes 1. The empty setting alone takes the default of 150.
  for (auto& c : cases) EXPECT_EQ(SliderPositionAtStart(c.setting), c.position) << '"' << c.setting << '"';
  EXPECT_EQ(SliderPositionAtStart("", 77), 77) << "empty keeps the slider";

  EXPECT_EQ(GameAlphaToApply(true, 150), 150);
  // Switched off means fully opaque, whatever the slider says.
  EXPECT_EQ(GameAlphaToApply(false, 150), 255);
  EXPECT_EQ(GameAlphaToApply(true, 0), 1) << "never fully invisible";
  EXPECT_EQ(GameAlphaToApply(true, 999), 255);

  EXPECT_TRUE(TransparencyOnAtStart("1"));
  EXPECT_FALSE(TransparencyOnAtStart("true"));
  EXPECT_FALSE(TransparencyOnAtStart(""));
}

TEST(GameAlpha, ThePollAppliesOncePerGame) {
  struct {
    bool game, on, applied, apply;
  } cases[] = {
      {true, true, false, true},   {true, true, true, false}, {false, true, false, false},
      {true, false, false, false}, {false, false, true, false},
  };
  // Three conditions must meet: a game is there, the switch is on and nothing has been applied
  // yet.
  for (auto& c : cases) EXPECT_EQ(PollShouldApply(c.game, c.on, c.applied), c.apply);
}

// Lefts after each tick until the slide is done.
std::vector<int> Slide(PanelSlide& s) {
  std::vector<int> lefts;
  // The bound ends a slide that never reports done, so the size checks fail instead of the test
  // hanging.
  for (int i = 0; i < 50; ++i) {
    bool done = PanelSlideTick(s);
    lefts.push_back(s.left);
    if (done) break;
  }
  return lefts;
}

TEST(TransparencyPanel, SlidesInByNineteenToZeroAndOutBackToItsPlace) {
  PanelSlide in = StartPanelSlide(kPanelAwayLeft);
  EXPECT_EQ(in.direction, SlideDirection::In);
  std::vector<int> lefts = Slide(in);
  // The steps 19, 18, ... 1 add up to 190, and the twentieth tick moves by 0 and reports the end.
  ASSERT_EQ(lefts.size(), 20u);
  int prev = kPanelAwayLeft;
  for (size_t i = 0; i < lefts.size(); ++i) {
    EXPECT_EQ(prev - lefts[i], 19 - (int)i) << "tick " << i;
    prev = lefts[i];
  }
  EXPECT_EQ(lefts.back(), kPanelAwayLeft - 190);
  EXPECT_STREQ(PanelCaptionAfter(in.direction), "收回");

  PanelSlide out = StartPanelSlide(lefts.back());
  EXPECT_EQ(out.direction, SlideDirection::Out);
  lefts = Slide(out);
  ASSERT_EQ(lefts.size(), 20u);
  prev = kPanelAwayLeft - 190;
  // The last tick is left out: steps 1 to 19 already cover the 190 pixels, and a step of 20 would
  // overshoot. That tick sets the resting place instead.
  for (size_t i = 0; i + 1 < lefts.size(); ++i) {
    EXPECT_EQ(lefts[i] - prev, (int)i + 1) << "tick " << i;
    prev = lefts[i];
  }
  EXPECT_EQ(lefts.back(), kPanelAwayLeft) << "put back exactly, not 20 pixels further";
  EXPECT_STREQ(PanelCaptionAfter(out.direction), "游戏透明度调节");

  // Round trips keep returning to the same places.
  for (int round = 0; round < 3; ++round) {
    PanelSlide s = StartPanelSlide(kPanelAwayLeft);
    Slide(s);
    // 506 is the place 190 pixels left of kPanelAwayLeft.
    EXPECT_EQ(s.left, 506);
    s = StartPanelSlide(s.left);
    Slide(s);
    EXPECT_EQ(s.left, kPanelAwayLeft);
  }
}

TEST(TransparencyPanel, APanelAnywhereElseSlidesOutAndADoneSlideStays) {
  // A slide goes in only when it starts exactly at kPanelAwayLeft. From 671 there are 25 pixels to
  // go, which steps of 1, 2, 3 miss (21, then 28), so the end has to be set, not summed up.
  PanelSlide s = StartPanelSlide(671);  // the design place, before start-up moves it
  EXPECT_EQ(s.direction, SlideDirection::Out);
  Slide(s);
  EXPECT_EQ(s.left, kPanelAwayLeft);
  // A tick after the end still reports done and must not move the panel.
  EXPECT_TRUE(PanelSlideTick(s));
  EXPECT_EQ(s.left, kPanelAwayLeft);

  PanelSlide in = StartPanelSlide(kPanelAwayLeft);
  Slide(in);
  EXPECT_TRUE(PanelSlideTick(in)) << "a late tick after the end changes nothing";
  EXPECT_EQ(in.left, 506);
}

}  // namespace
}  // namespace lk::game
