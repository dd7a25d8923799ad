#pragma once
// The game data editor subsystem: the main window's "数据\r\n编辑器" button opens the
// editor window, which keeps its own state; this struct only knows whether it is open.
#include <windows.h>

#include "base/main_surface.h"
#include "game/game.h"

namespace lk::editor {

struct Editor {
  MainSurface* ui = nullptr;
  game::Game* game = nullptr;  // the game root, the running check and the restart offer
  HWND window = nullptr;       // the open editor window; nullptr while none is open
};

// "数据\r\n编辑器": opens the editor window once the game root is known (asks for it first); an open
// window is brought to the front instead of a second one.
void Open(Editor& e);
// Before the main window closes: an open editor with values not yet written asks whether
// to give them up. False when the player keeps them (nothing closes); otherwise the
// editor window is gone.
bool MayClose(Editor& e);
// Closing step of the main window: the editor window goes first.
void CloseAtExit(Editor& e);

}  // namespace lk::editor
