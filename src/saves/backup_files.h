#pragma once
// The file work behind backups: making a backup folder without ever merging into an
// existing one, the restore swap that never loses the save, the guarded removal that
// touches nothing but backups and never leaves half a backup listed, and the clean-up of
// what an interrupted run left behind.
#include <functional>
#include <string>
#include <vector>

namespace lk::saves {

struct CopyProgress;
struct CheckedCopyInfo;

enum class BackupResult {
  kDone,
  kExists,
  kFailed,
  kBusy,      // the game kept writing its save: no whole copy could be had
  kNoSave,    // the save folder is gone
};
// Copies the save folder to backupFolder + name. The copy is made under a temporary
// name in the backup folder, checked (see CopySaveChecked) and only renamed to its name
// when whole, so a failed or torn copy leaves nothing behind and an existing folder of
// that name is never touched.
BackupResult MakeBackupFolder(const std::string& saveFolder, const std::string& backupFolder,
                              const std::string& name, CopyProgress* progress = nullptr,
                              CheckedCopyInfo* info = nullptr);

enum class RestoreResult {
  kDone,
  kNoBackup,       // the backup is gone; the save is untouched
  kFailed,         // nothing changed: the save is as it was
  kOldSaveAside,   // the save could be neither replaced nor put back: it lies in oldSaveAt
};
// Replaces the save folder by a copy of backup: the copy is made into a temporary folder
// beside the save folder first, then the save is moved aside, the copy moved into its
// place and the old save removed. When the save folder is a link, the swap happens in
// the folder it points to, so the link stays. On a failure the old save is put back; only
// when that fails too it stays aside, at the place given in oldSaveAt.
// beforeSwap runs once the copy is whole, before the save is touched; false stops there
// (kFailed, nothing changed).
RestoreResult RestoreFolder(const std::string& backup, const std::string& saveFolder,
                            std::string* oldSaveAt = nullptr, CopyProgress* progress = nullptr,
                            const std::function<bool()>& beforeSwap = {});

enum class DeleteResult {
  kDone,        // the backup is gone
  kRefused,     // not a backup of this program: nothing was touched
  kUntouched,   // it could not be moved aside: nothing was touched
  kLeftover,    // moved aside but not removed completely: the rest goes at the next start
};
// Removes backupFolder + name, only when name is a backup name of this program (so a
// direct child of an absolute backup folder). The folder is first renamed to a name the
// list never shows, then removed, so a backup is either whole or no longer a backup.
DeleteResult DeleteBackup(const std::string& backupFolder, const std::string& name);
// The entry of the backup may leave the list.
inline bool EntryGoes(DeleteResult r) { return r == DeleteResult::kDone || r == DeleteResult::kLeftover; }

// What an interrupted run left in the backup folder and beside the save folder: copies
// and moved-aside backups are removed; an old save a restore moved aside is put back when
// the save folder is missing, and otherwise kept under a name of its own and returned
// (once) so the player can be told where it is. Only direct children with exactly the
// program's temporary name shapes are touched.
std::vector<std::string> CleanLeftovers(const std::string& backupFolder, const std::string& saveFolder);

// Absolute: "X:\..." or "\\server\...".
bool IsAbsolutePath(const std::string& path);

// Tests: asked before each move, rename and removal; false makes that step fail.
enum class FsStep { kMoveBackupIn, kMoveSaveAside, kMoveCopyIn, kMoveSaveBack, kRemoveOldSave,
                    kMoveBackupAside, kRemoveAside };
void SetFsStepHookForTests(std::function<bool(FsStep step, const std::string& path)> hook);

}  // namespace lk::saves
