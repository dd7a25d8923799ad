#pragma once
#include "app/main_window.h"

namespace lk {

// The start-up sequence of the main window's created event; false when this copy must
// end at once (another copy is running).
bool RunStartup(MainWindow& mw);
// The steps left for when the first window shows (WM_APP_AFTER_SHOWN, posted by RunStartup).
void RunAfterShown(MainWindow& mw);
// Makes the controls outside the narrow window and paints the state into them, once.
// Runs after the first show, or before when the player is to see them first: the widened
// window, and the commands that widen or arrange the window.
void BuildLateHalf(MainWindow& mw);
// The closing step of the main window.
void RunClosing(MainWindow& mw);

// Before anything else: false, after saying so, when GBK cannot hold the program's own
// path (its folder holds the portable settings and the skin engine, and restarts start it).
bool OwnPathUsable();

// Sets the main window's position from x / y, centred when missing or far off screen.
void PlaceMainWindow(MainWindow& mw);

}  // namespace lk
