#pragma once
// The monitors of the desktop without Windows: rectangles in virtual-screen coordinates
// (the primary monitor's top-left corner is 0, 0; others may lie left of or above it).
#include <vector>

namespace lk {

struct ScreenRect {
  int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom exclusive
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
};

// The smallest rectangle holding every monitor; empty (all 0) for none.
ScreenRect BoundsOf(const std::vector<ScreenRect>& monitors);

// A stored window position (its left and top) is used at start when it is near some
// monitor: from 1000 pixels left of or above the monitor to 5 pixels right of or below
// it. With the primary monitor alone this is the old rule against the screen's size.
bool StartPositionFits(long long left, long long top, const std::vector<ScreenRect>& monitors);

}  // namespace lk
