#pragma once
// The script patches subsystem: one-key save, keep-save-after-death and the mod installer
// change the game's own scripts under the game root.
#include <ole2.h>

#include <memory>
#include <optional>
#include <string>

#include "base/main_surface.h"
#include "game/game.h"
#include "patches/core/one_key_save.h"

namespace lk::patches {

struct ModInstaller;  // the install queue and its worker (mod_install.cpp)

struct Patches {
  MainSurface* ui = nullptr;
  game::Game* game = nullptr;  // the game root, and the ensure-game-root step
  int noticeSteps = 16;        // the slot-change label's animation counter
  // What the start-up found of the one-key save's script, until the slot buttons show it.
  std::optional<OneKeySaveAtStart> slotsAtStart;

  // The mod installer.
  std::string rarPath;         // WinRAR's rar.exe, empty when it was not found
  std::string modsTemp;        // data folder + mods_tmp, where archives are unpacked
  IDropTarget* 拖放对象1 = nullptr;  // registered on the main window for "MOD自动安装"
  bool shellDropsRefused = false;     // the drop label says why nothing can be dropped
  std::shared_ptr<ModInstaller> installer;  // made at the first drop
};

// The one-key save: "嵌入" / "卸载" of "嵌入式一键存档", the slot buttons, the adventure box.
void InstallOneKeySaveClick(Patches& p);
void UninstallOneKeySaveClick(Patches& p);
void SlotClick(Patches& p, int n);
void AdventureClick(Patches& p);
void NoticeGrowTick(Patches& p);
void NoticeShrinkTick(Patches& p);
// The setup window's "确认嵌入": writes the script and the hook; false when a write failed.
bool InstallOneKeySave(Patches& p, int fkey, bool numberedSlots);
// Creates the setup window (hidden) over the main window; RunOneKeySetup shows it modally.
HWND CreateOneKeySetup(Patches& p);
void RunOneKeySetup(Patches& p);

// "嵌入" / "卸载" of "死后不删档".
void InstallKeepSaveClick(Patches& p);
void UninstallKeepSaveClick(Patches& p);

// Start-up steps.
void FoldNoticeAtStart(Patches& p);       // the slot-change notice starts folded
void OldOneKeyLoaderAtStart(Patches& p);  // puts the game's own main.lua back
void OneKeySaveCheckAtStart(Patches& p);  // the slot buttons from the script; old scripts go
void SlotsAtStart(Patches& p);            // the slot buttons, once made, show what it found

}  // namespace lk::patches
