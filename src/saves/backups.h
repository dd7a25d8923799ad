#pragma once
// Backups of the save folder: making, listing, restoring, deleting, timed backups.
#include <string>

#include "app/main_window.h"

namespace lk::saves {

// Backup list.
void FillBackupList(MainWindow& mw);      // appends every backup of the backup folder
void ClearBackupList(MainWindow& mw);     // clears the list and its filled flag
std::string BackupFolder(MainWindow& mw); // custom folder or the save parent

// "备份当前进度" (automatic false) and the timed backup (automatic true).
void BackUp(MainWindow& mw, bool automatic);
void OnCooldownTick(MainWindow& mw);

// Backup folder menu.
void OnSameFolderMenu(MainWindow& mw);
void OnCustomFolderMenu(MainWindow& mw);
void OnOpenBackupFolderMenu(MainWindow& mw);

// Restore and delete.
void OnRestoreClick(MainWindow& mw);
void OnDeleteClick(MainWindow& mw);
void OnRestoreTick(MainWindow& mw);
void OnDeleteTick(MainWindow& mw);
void OnProtectMenu(MainWindow& mw);
void OnHelpClick(MainWindow& mw);

// Timed backup and overwrite mode.
void OnTimedSwitch(MainWindow& mw);
void OnTimedTick(MainWindow& mw);
void OnMinutesChanged(MainWindow& mw);
void OnOverwriteMenu(MainWindow& mw);
void OnLimitMenu(MainWindow& mw);
void OverwritePruning(MainWindow& mw);

// Start-up steps.
void ApplyMinutesAtStart(MainWindow& mw);       // TimeRemaining into the minutes box
void ApplyBackupFolderAtStart(MainWindow& mw);  // BackUpMode / BackUpPath
void ApplyOverwriteAtStart(MainWindow& mw);     // owMode / owMAX
void ApplyProtectAtStart(MainWindow& mw);       // BackUpProtect

}  // namespace lk::saves
