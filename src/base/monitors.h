#pragma once
// The desktop's monitors, as the system has them now.
#include <vector>

#include "base/core/monitors.h"

namespace lk {

// Every monitor's rectangle; the primary screen alone when they cannot be listed.
std::vector<ScreenRect> MonitorRects();
// The virtual screen: the rectangle around all monitors.
ScreenRect VirtualScreen();
// Tests: a monitor layout instead of the system's (Wine has one monitor); empty goes back.
void SetMonitorLayoutForTests(std::vector<ScreenRect> layout);

}  // namespace lk
