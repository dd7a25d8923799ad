#pragma once
#include "app/main_window.h"

namespace lk {

// Settings location menu ("程序配置文件").
void OnOpenSettingsFile(MainWindow& mw);
void OnMoveSettingsFile(MainWindow& mw);
void OnResetSettingsLocation(MainWindow& mw);
void OnResetAllSettings(MainWindow& mw);
// Starts the program's own executable again, then closes the main window. When the new
// copy cannot be started it says so and this copy keeps running (false).
bool ProgramRestart(MainWindow& mw, bool clearTitle);

}  // namespace lk
