// The scaling arithmetic every layout number goes through.
#include <gtest/gtest.h>

#include "base/core/scale.h"

namespace lk {
namespace {

TEST(DpiScale, DesignPixelsScaleRoundedToTheNearestAndStayAtNinetySix) {
  struct { int design, dpi, px; } cases[] = {
      {302, 96, 302}, {302, 144, 453}, {302, 192, 604}, {686, 120, 858},  // 857.5
      {1, 144, 2},    {-1, 144, -2},   {-3, 144, -5},   {3, 120, 4},      // halves away from zero
      {0, 144, 0},    {15, 168, 26},   {364, 144, 546},
  };
  for (auto& c : cases) EXPECT_EQ(ToPx(c.design, c.dpi), c.px) << c.design << " at " << c.dpi;
}

// What is read back from a window turns into the very design pixels it was placed at, so a
// control moved by design steps lands where the design says at every DPI.
TEST(DpiScale, ReadBackGivesTheDesignPixelsAgain) {
  for (int dpi : {96, 120, 144, 168, 192, 240, 288}) {
    for (int v = -1000; v <= 3000; ++v) {
      ASSERT_EQ(ToDesign(ToPx(v, dpi), dpi), v) << v << " at " << dpi;
      ASSERT_EQ(ToPx(-v, dpi), -ToPx(v, dpi)) << v << " at " << dpi;
    }
  }
}

}  // namespace
}  // namespace lk
