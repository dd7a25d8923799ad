#pragma once
// The path setup dialog: the game edition, and with it the save folder.
#include <windows.h>

#include <string>

#include "saves/saves.h"

namespace lk::saves {

// Creates the dialog hidden, owned by the main window; its state is sv.
HWND CreatePathDialog(Saves& sv);
// The dialog, made hidden the first time it is needed (it only shows sv.choice).
HWND PathDialog(Saves& sv);
// Shows sv.choice: the radios, the SKIDROW box and the folder.
void ShowPathChoice(Saves& sv);

}  // namespace lk::saves
