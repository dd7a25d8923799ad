#pragma once
// The changelog window: the version history in a framed, read-only text box.
#include <windows.h>

namespace lk::ui {

// Opens the window owned by owner, not modal; an open one is brought to the front instead.
HWND OpenChangelogWindow(HWND owner);
// The open changelog window of this thread, or nullptr.
HWND ChangelogWindow();
// Converts its title, text box and button in the current direction (the switch of the
// interface script converts every text on screen).
void ConvertChangelogTexts(HWND window);

}  // namespace lk::ui
