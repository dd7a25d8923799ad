#pragma once
// The backup limit dialog: how many automatic backups overwrite mode keeps.
#include <windows.h>

#include "app/main_window.h"

namespace lk::saves {

// Creates the dialog, owned by the main window and not yet shown.
HWND CreateLimitDialog(MainWindow& mw);
// Shows it modally: the main window is disabled until the dialog closes.
void RunLimitDialog(MainWindow& mw);

}  // namespace lk::saves
