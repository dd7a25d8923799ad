// The main window's opacity fades, and the forum address the shell may open.
#include <gtest/gtest.h>

#include <vector>

#include "ui/core/fade.h"

namespace lk::ui {
namespace {

std::vector<int> Ticks(Fade f, FadeTick (*tick)(Fade&), Fade* end = nullptr) {
  std::vector<int> applied;
  for (int i = 0; i < 100; ++i) {
    FadeTick t = tick(f);
    applied.push_back(t.alpha);
    if (t.done) break;
  }
  if (end) *end = f;
  return applied;
}

TEST(Fade, DownFromOpaqueReachesHalfInTwelveTicks) {
  Fade end;
  EXPECT_EQ(Ticks({255, 14}, FadeDownTick, &end),
            (std::vector<int>{241, 228, 216, 205, 195, 186, 178, 171, 165, 160, 156, 160}));
  EXPECT_EQ(end.value, 156);  // the value stays where the last step left it
}

TEST(Fade, UpEndsAtOpaqueAndNeverPassesIt) {
  struct Case { Fade from; std::vector<int> applied; } cases[] = {
      // After the script's dimming.
      {{156, 3}, {162, 170, 180, 192, 206, 222, 240, 255}},
      // Half-transparency switched off at once: the step starts at 0.
      {{160, 0}, {163, 168, 175, 184, 195, 208, 223, 240, 255}},
      // Switched off early in the fade down: the last step would pass 255.
      {{241, 0}, {244, 249, 255, 255}},
      {{255, 0}, {255}},
  };
  for (const auto& c : cases) {
    std::vector<int> got = Ticks(c.from, FadeUpTick);
    EXPECT_EQ(got, c.applied) << c.from.value << "/" << c.from.step;
    for (int a : got) EXPECT_LE(a, 255);
  }
}

TEST(Fade, DownStopsAtOnceWhenAlreadyBelowHalf) {
  EXPECT_EQ(Ticks({150, 14}, FadeDownTick), std::vector<int>{160});
  EXPECT_EQ(Ticks({200, -1}, FadeDownTick), std::vector<int>{160});
}

}  // namespace
}  // namespace lk::ui

#include "ui/core/web_address.h"

namespace lk::ui {
namespace {

TEST(ForumPage, OnlyWebAddressesGoToTheShell) {
  struct { const char* s; bool ok; } cases[] = {
      {"https://tieba.baidu.com/f?kw=%E9%A5%A5&ie=utf-8", true},
      {"HTTP://example.org/", true},
      {"http://", false},
      {"https:///etc", false},
      {"C:\\Windows\\system32\\calc.exe", false},
      {"file:///C:/x.exe", false},
      {"http://a.example/ \"x", false},
      {"https://a.example/\r\ncalc", false},
      {"", false},
  };
  for (auto& c : cases) EXPECT_EQ(IsWebAddress(c.s), c.ok) << c.s;
}

}  // namespace
}  // namespace lk::ui
