#pragma once
// Who answers each command (button, check box, combo box, edit box, menu item) and each
// main-window timer: one row an id, in one place, naming the handler that does the work.
#include <span>

#include "app/main_window.h"

namespace lk {

// A row's handler, run on the state of the subsystem it belongs to; arg is the row's.
using RouteHandler = void (*)(MainWindow& mw, int arg);

struct CommandRoute {
  int id;
  int notify;            // the notification answered: BN_CLICKED (menu items too), EN_CHANGE, CBN_SELCHANGE
  RouteHandler handler;  // nullptr: the control answers nothing (a label, a box read elsewhere)
  int arg;               // for a handler that takes one: a slot's number, the item or control
  const char* name;      // the handler the row names, for readers and test messages
  bool showsLateHalf;    // it shows controls outside the narrow window: they are made first
};

struct TimerRoute {
  int id;
  RouteHandler handler;
  int arg;
  const char* name;
};

std::span<const CommandRoute> CommandRoutes();
std::span<const TimerRoute> TimerRoutes();
// The row of an id, nullptr when none.
const CommandRoute* FindCommandRoute(int id);
const TimerRoute* FindTimerRoute(int id);

}  // namespace lk
