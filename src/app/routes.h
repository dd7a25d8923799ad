#pragma once
// Who answers each command (button, check box, combo box, edit box, menu item) and each
// main-window timer: one row an id, in one place.
#include <span>

#include "app/main_window.h"

namespace lk {

using CommandHandler = void (*)(MainWindow& mw, int id, int notify);
using TimerHandler = void (*)(MainWindow& mw, int id);

struct CommandRoute {
  int id;
  CommandHandler handler;  // nullptr: the control answers nothing (a label, a box read elsewhere)
  const char* owner;       // the subsystem, for readers and test messages
};

struct TimerRoute {
  int id;
  TimerHandler handler;
  const char* owner;
};

std::span<const CommandRoute> CommandRoutes();
std::span<const TimerRoute> TimerRoutes();
// The row of an id, nullptr when none.
const CommandRoute* FindCommandRoute(int id);
const TimerRoute* FindTimerRoute(int id);

}  // namespace lk
