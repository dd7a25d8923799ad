#pragma once
// Backups of the save folder: making, listing, restoring, deleting, timed backups.
#include <string>
#include <vector>

#include "saves/backup_files.h"
#include "saves/core/save_file.h"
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
// The next tick of the timed backup makes its backup (one that could not be made now).
void RetryTimedAtNextTick(Saves& sv);
void OnMinutesChanged(Saves& sv);
void OnOverwriteMenu(Saves& sv);
void OnLimitMenu(Saves& sv);

// Overwrite pruning, decided on the UI thread and carried out by the backup's job.
struct PrunePlan {
  bool run = false;
  long long limit = 4;
  std::vector<std::string> autos;  // automatic backups, oldest first (the new one included)
  std::vector<std::string> all;    // every backup, oldest first (the new one included)
};
struct PruneOutcome {
  std::string name;  // the backup removed (or that could not be removed); empty: none
  bool gone = false;
  DeleteResult result = DeleteResult::kDone;  // why it could not
};
// newName: the backup about to be made.
PrunePlan PlanPruning(Saves& sv, const std::string& newName);
// Removes the oldest automatic backup beyond the limit, never the newest backup that
// holds a world the current save (current) no longer has. Runs on the worker.
PruneOutcome Prune(const PrunePlan& plan, const std::string& backupFolder, const SaveSummary& current);
// Tells whether the slot of a backup holds a world the current save no longer has.
bool WorldLost(const SlotSummary& backup, const SaveSummary& current);
// Takes the entry of the backup folder name out of the list when gone.
void ForgetEntry(Saves& sv, const std::string& name, bool gone);

}  // namespace lk::saves
