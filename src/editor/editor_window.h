#pragma once
// The game data editor window: five tab pages over the tuning script, the special
// toggles, page writes and restores, the tips and the preset record.
#include <windows.h>

#include "editor/editor.h"

namespace lk::editor {

// Creates the window (not shown) owned by the main window and runs its creation steps:
// paths, ensure backup, then the page load of the first page. Sets e.window.
HWND CreateEditorWindow(Editor& e);

// What a click on tab page `page` does (0 character ... 4 world).
void SelectPage(HWND window, int page);
// What choosing entry `index` in the creature selector does.
void SelectCreature(HWND window, int index);
// Leaving the window: asks first while the page holds values not written to the game;
// true when it may close.
bool MayClose(HWND window);
// The tab page shown.
int CurrentPage(HWND window);

}  // namespace lk::editor
