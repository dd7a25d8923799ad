#pragma once
#include "app/main_window.h"

namespace lk {

// The start-up sequence of the main window's created event; false when this copy must
// end at once (another copy is running).
bool RunStartup(MainWindow& mw);
// The steps left for when the first window shows (WM_APP_AFTER_SHOWN, posted by RunStartup).
void RunAfterShown(MainWindow& mw);
// Makes the controls outside the narrow window and runs the start-up work on them, once.
// Runs after the first show, or before when the widened window, a command, a timer or
// another thread needs them first.
void BuildLateHalf(MainWindow& mw);
// The closing step of the main window.
void RunClosing(MainWindow& mw);

// Before anything else: false, after saying so, when GBK cannot hold the program's own
// path (its folder holds the portable settings and the skin engine, and restarts start it).
bool OwnPathUsable();

// Sets the main window's position from x / y, centred when missing or far off screen.
void PlaceMainWindow(MainWindow& mw);

}  // namespace lk
