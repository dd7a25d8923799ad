/*
 * Reports the monitor rectangles and their bounds, from the layout tests have set if there is one,
 * else asked of the system anew at each call.
 */
#include "base/monitors.h"

#include <windows.h>

namespace lk {

namespace {
std::vector<ScreenRect> g_layout;

BOOL CALLBACK AddMonitor(HMONITOR, HDC, LPRECT r, LPARAM lp) {
  reinterpret_cast<std::vector<ScreenRect>*>(lp)->push_back({(int)r->left, (int)r->top, (int)r->right, (int)r->bottom});
  // FALSE would end the listing and make MonitorRects fall back to the primary screen alone.
  return TRUE;
}

ScreenRect Primary() { return {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}; }
}  // namespace

std::vector<ScreenRect> MonitorRects() {
  if (!g_layout.empty()) return g_layout;
  std::vector<ScreenRect> all;
  if (!EnumDisplayMonitors(nullptr, nullptr, AddMonitor, reinterpret_cast<LPARAM>(&all)) || all.empty())
    all = {Primary()};
  return all;
}

ScreenRect VirtualScreen() {
  if (!g_layout.empty()) return BoundsOf(g_layout);
  ScreenRect v{GetSystemMetrics(SM_XVIRTUALSCREEN), GetSystemMetrics(SM_YVIRTUALSCREEN), 0, 0};
  // The origin is negative with a monitor left of the primary: left -1920 and width 3840 give
  // right 1920.
  v.right = v.left + GetSystemMetrics(SM_CXVIRTUALSCREEN);
  v.bottom = v.top + GetSystemMetrics(SM_CYVIRTUALSCREEN);
  // GetSystemMetrics returns 0 when it fails.
  if (v.Width() <= 0 || v.Height() <= 0) return Primary();
  return v;
}

void SetMonitorLayoutForTests(std::vector<ScreenRect> layout) { g_layout = std::move(layout); }

}  // namespace lk
