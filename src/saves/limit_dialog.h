#pragma once
// The backup limit dialog: how many automatic backups overwrite mode keeps.
#include <windows.h>

#include "saves/saves.h"

namespace lk::saves {

// Creates the dialog, owned by the main window and not yet shown.
HWND CreateLimitDialog(Saves& sv);
// Shows it modally: the main window is disabled until the dialog closes.
void RunLimitDialog(Saves& sv);

}  // namespace lk::saves
