#pragma once
// Backups of the save folder: making, listing, restoring, deleting, timed backups.
#include <string>

#include "saves/saves.h"

namespace lk::saves {

// Backup list.
void FillBackupList(Saves& sv);      // appends every backup of the backup folder
void ClearBackupList(Saves& sv);     // clears the list and its filled flag
std::string BackupFolder(Saves& sv); // custom folder or the save parent

// "备份当前进度" (automatic false) and the timed backup (automatic true).
void BackUp(Saves& sv, bool automatic);
void OnBackupClick(Saves& sv);  // "备份当前进度"
void OnCooldownTick(Saves& sv);

// Backup folder menu.
void OnSameFolderMenu(Saves& sv);
void OnCustomFolderMenu(Saves& sv);
void OnOpenBackupFolderMenu(Saves& sv);

// Restore and delete.
void OnRestoreClick(Saves& sv);
void OnDeleteClick(Saves& sv);
void OnRestoreTick(Saves& sv);
void OnDeleteTick(Saves& sv);
// Ends an armed countdown: the button shows its idle caption again.
void Disarm(Saves& sv, Confirm& c);
void OnProtectMenu(Saves& sv);
void OnHelpClick(Saves& sv);

// Timed backup and overwrite mode.
void OnTimedSwitch(Saves& sv);
void OnTimedTick(Saves& sv);
void OnMinutesChanged(Saves& sv);
void OnOverwriteMenu(Saves& sv);
void OnLimitMenu(Saves& sv);
void OverwritePruning(Saves& sv);

}  // namespace lk::saves
