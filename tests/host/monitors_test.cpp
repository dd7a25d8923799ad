#include <gtest/gtest.h>

#include "base/core/monitors.h"

namespace lk {
namespace {

TEST(StartPosition, NearAnyMonitorIsKept) {
  const ScreenRect primary{0, 0, 1024, 768};
  const ScreenRect left{-1920, -200, 0, 880};  // a second monitor left of it, set higher
  const ScreenRect right{1024, 0, 2048, 768};
  struct Case {
    const char* name;
    long long x, y;
    std::vector<ScreenRect> monitors;
    bool kept;
  } cases[] = {
      // The primary monitor alone: the screen's own bounds, with their slack.
      {"inside", 100, 100, {primary}, true},
      {"5 right of the edge", 1029, 100, {primary}, true},
      {"6 right of the edge", 1030, 100, {primary}, false},
      {"1000 left", -1000, 100, {primary}, true},
      {"1200 left", -1200, 100, {primary}, false},
      {"6 below", 40, 774, {primary}, false},
      // On the left monitor: kept only while that monitor is there.
      {"on the left monitor", -1500, 100, {primary, left}, true},
      {"above the primary, on the left monitor", -900, -150, {primary, left}, true},
      {"left monitor gone", -1500, 100, {primary}, false},
      {"on the right monitor", 1800, 400, {primary, right}, true},
      {"right monitor gone", 1800, 400, {primary}, false},
      {"no monitor listed", 100, 100, {}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(StartPositionFits(c.x, c.y, c.monitors), c.kept) << c.name;
}

TEST(StartPosition, BoundsOfTheMonitorsAreTheVirtualScreen) {
  ScreenRect b = BoundsOf({{0, 0, 1024, 768}, {-1920, -200, 0, 880}});
  EXPECT_EQ(b.left, -1920);
  EXPECT_EQ(b.top, -200);
  EXPECT_EQ(b.Width(), 2944);
  EXPECT_EQ(b.Height(), 1080);
  EXPECT_EQ(BoundsOf({}).Width(), 0);
}

}  // namespace
}  // namespace lk
