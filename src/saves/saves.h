#pragma once
// The saves subsystem: where the saves are, the path setup dialog, the backups with their
// list, restore and delete, timed backups and overwrite mode.
#include <windows.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/ids.h"
#include "base/main_surface.h"
#include "game/game.h"

namespace lk::saves {

// Where the saves are (chosen in the path setup dialog).
struct SaveLocation {
  std::string saveParent;  // ends with a backslash
  std::string saveLeaf;    // "save", "remote" or "Storage"
  std::string SaveFolder() const { return saveParent + saveLeaf; }
};

// The edition chosen in the path setup dialog and the folder its box names; the dialog
// shows it. The folder is what the save-status label checks; the save folder that is
// copied is the SaveLocation, taken from it when an edition is chosen and at start.
struct PathChoice {
  enum class Version { kNone, kBeta11, kBeta10 };
  Version version = Version::kNone;  // 单选框1 / 单选框2
  bool genuine = false;              // 单选框5 "正版" (folder chosen by hand), else 单选框4 "盗版"
  bool skidrow = false;              // 选择框1: overrides the edition
  std::string folder;                // 编辑框1
};

// A button that, with protection on, asks for a second click within three seconds: while
// armed its caption counts down ("确定读取?(3)") on its own timer.
struct Confirm {
  int button, timer;
  const char* armedText;  // "确定读取?"
  const char* idleText;   // "读取选中备份"
  bool armed = false;
  int remaining = kCountdownSeconds;
};

struct BackupState {
  // The backups listed, one entry each, in the list box's order; the list box shows them.
  std::vector<std::string> entries;
  bool listFilled = false;
  bool protect = false;      // "读取/删除保护": restore and delete ask for a second click
  bool timedOn = false;      // the timed backup counts ("定时备份:开")
  int timedTicks = 0;        // 500 ms ticks counted toward the next one; 进度条1 shows them
  int timedTicksDue = 0;     // the ticks in the minutes of the box when it was switched on
  bool overwrite = false;    // "覆盖模式": timed backups keep only the newest automatic ones
  std::string customFolder;  // with trailing backslash; empty when none
  Confirm restore{mw::按钮_读取, kRestoreCountdown, "确定读取?", "读取选中备份"};
  Confirm remove{mw::按钮_删除, kDeleteCountdown, "确定删除?", "删除选中备份"};
  long long overwriteLimit = 4;
  // A copy (backup, restore or delete) runs on the worker; another press meanwhile is
  // refused quietly. Its progress is shown in the save-status label.
  bool busy = false;
  std::shared_ptr<struct CopyProgress> progress;
  const char* busyText = nullptr;  // "备份中", "读取中", "删除中"
  std::string lastRestored;        // folder name of the backup restored last
  bool timedNoticeOpen = false;    // a failed timed backup's notice is showing
  // What each listed backup holds (its tooltip), read when first shown; by folder name.
  std::map<std::string, std::string> described;
  HWND tip = nullptr;       // the tooltip of the list and the save-status caption
  int tipItem = -2;         // the entry it shows (-1: the current save), -2: none
  std::string tipName;      // and that entry's folder name
  bool tipByHover = false;  // shown by resting the mouse (goes when it leaves), else by a selection
  int hoverItem = -2;       // where the mouse rests, waiting for the tip to show
};

struct Saves {
  MainSurface* ui = nullptr;
  game::Game* game = nullptr;  // the game root lives there
  SaveLocation loc;
  PathChoice choice;
  BackupState backup;
  HWND pathDialog = nullptr;     // made when first shown, see PathDialog
  bool pathDialogTraditional = false;  // its texts: the interface script early in the start-up
  COLORREF statusColor = RGB(0, 0, 0);  // of the save-status label
  bool fillingMinutes = false;          // the start-up puts TimeRemaining into its box
};

// The handlers of the controls, menu items and timers are declared beside their parts
// (backups.h, save_folders.h). The status timer's second step: the save-status label.
void SaveStatusCheck(Saves& sv);
// The save-status label's colour (WM_CTLCOLORSTATIC); false for other controls.
bool StatusLabelColor(Saves& sv, HWND control, COLORREF& color);

// Start-up steps, in the order the program runs them.
void PathDialogTextsAtStart(Saves& sv);     // the dialog itself is made when first shown
void ResetCountdownsAtStart(Saves& sv);
void PresetPathChoiceAtStart(Saves& sv);    // from GameVersion
void MinutesAtStart(Saves& sv);             // TimeRemaining into the minutes box
void BackupFolderAtStart(Saves& sv);        // BackUpMode / BackUpPath
// owMode / owMAX and BackUpProtect into the state, from one reading.
void OptionsAtStart(Saves& sv);
void SkidrowAtStart(Saves& sv);             // SKIDROW "ture"
void TakeSaveFolderAtStart(Saves& sv);      // save parent and leaf from the edition chosen
void CleanLeftoversAtStart(Saves& sv);     // what an interrupted run left behind
void BackupListAtStart(Saves& sv);
void FirstWindowAtStart(Saves& sv);         // main window, or the dialog on a first run
// Once the window shows: BackUpProtect "1" stored (again) while protection is on.
void StoreOptionsAfterShown(Saves& sv);
void DestroyWindows(Saves& sv);

// The ensure-game-root step (installed as the game's asker at start): asks for the game
// root, checks it holds the game, stores it and writes the launcher.
bool AskGameRoot(game::Game& g);

}  // namespace lk::saves
