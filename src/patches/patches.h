#pragma once
// The script patches subsystem: one-key save, keep-save-after-death and the mod installer
// change the game's own scripts under the game root.
#include "base/main_surface.h"
#include "game/game.h"

namespace lk::patches {

struct Patches {
  MainSurface* ui = nullptr;
  game::Game* game = nullptr;  // the game root, and the ensure-game-root step
};

// Buttons of the patches subsystem; false when the id is not its own.
bool OnCommand(Patches& p, int id, int notify);

// "嵌入" / "卸载" of "死后不删档".
void InstallKeepSaveClick(Patches& p);
void UninstallKeepSaveClick(Patches& p);

// Start-up steps.
void FoldNoticeAtStart(Patches& p);       // the slot-change notice starts folded
void OldOneKeyLoaderAtStart(Patches& p);  // puts the game's own main.lua back

}  // namespace lk::patches
