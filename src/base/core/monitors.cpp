/*
 * Stateless arithmetic on monitor rectangles: their common bounding box, and whether a stored
 * window corner lies near one of them.
 */
#include "base/core/monitors.h"

#include <algorithm>

namespace lk {

ScreenRect BoundsOf(const std::vector<ScreenRect>& monitors) {
  if (monitors.empty()) return {};
  // Starting from a real monitor, not from zeros, keeps the origin out of the box unless a monitor
  // reaches it.
  ScreenRect b = monitors.front();
  for (const ScreenRect& m : monitors) {
    b.left = std::min(b.left, m.left);
    b.top = std::min(b.top, m.top);
    b.right = std::max(b.right, m.right);
    b.bottom = std::max(b.bottom, m.bottom);
  }
  return b;
}

bool StartPositionFits(long long left, long long top, const std::vector<ScreenRect>& monitors) {
  // The LL constants widen the sums, so extreme edges cannot overflow. With a right edge of 1920,
  // left = 1925 still fits and 1926 does not.
  for (const ScreenRect& m : monitors)
    if (left >= m.left - 1000LL && top >= m.top - 1000LL && left <= m.right + 5LL && top <= m.bottom + 5LL)
      return true;
  return false;
}

}  // namespace lk
