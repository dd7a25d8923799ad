#pragma once
// The game root, the save folder and the path setup dialog.
#include <string>

#include "app/main_window.h"

namespace lk::saves {

// Folder exists as the backups see it: the parent's sub-folder list holds exactly that
// name. An empty path gives false.
bool FolderExists(const std::string& path);

// Asks for the game root the first time a feature needs it; true when it is known.
bool EnsureGameRoot(MainWindow& mw);

// Start-up steps.
void LoadGameRootAtStart(MainWindow& mw);     // GamePath checked, dropped when invalid
void PresetPathDialog(MainWindow& mw);        // from GameVersion
void ApplySkidrowAtStart(MainWindow& mw);     // SKIDROW "ture"
void TakeSaveFolderAtStart(MainWindow& mw);   // save parent and leaf from the dialog

HWND CreatePathDialog(MainWindow& mw);
// Text of the dialog's save-parent box.
std::string DialogFolderText(MainWindow& mw);

// One step of the status timer: the save-status label.
void SaveStatusCheck(MainWindow& mw);

// Main window buttons.
void OnResetPath(MainWindow& mw);       // "重设路径"
void OnOpenSaveFolder(MainWindow& mw);  // "存档目录"
void OnOpenGameFolder(MainWindow& mw);  // "游戏目录"

// Tests: pretend to run on this OS (an OS name as the OS name table gives it).
void SetOsNameForTests(const std::string* name);
std::string CurrentOsName();

}  // namespace lk::saves
