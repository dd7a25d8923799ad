#pragma once
// The file work behind backups: making a backup folder without ever
// merging into an existing one, the restore swap that never loses the save, and the
// guarded removal that touches nothing but backups.
#include <functional>
#include <string>

namespace lk::saves {

enum class BackupResult { kDone, kExists, kFailed };
// Copies the save folder to backupFolder + name. The copy is made under a temporary
// name in the backup folder and only renamed to its name when complete, so a failed
// copy leaves nothing behind and an existing folder of that name is never touched.
BackupResult MakeBackupFolder(const std::string& saveFolder, const std::string& backupFolder,
                              const std::string& name);

enum class RestoreResult { kDone, kNoBackup, kFailed };
// Replaces the save folder by a copy of backup: the copy is made into a temporary folder
// beside the save folder first, then the save is moved aside, the copy moved into its
// place and the old save removed. On any failure the old save is back in place and the
// temporary folder is gone.
RestoreResult RestoreFolder(const std::string& backup, const std::string& saveFolder);

// Removes backupFolder + name with all its contents, only when name is a backup name of
// this program (so a direct child of an absolute backup folder). True when that folder
// is gone afterwards (also when it was not there).
bool RemoveBackup(const std::string& backupFolder, const std::string& name);

// Absolute: "X:\..." or "\\server\...".
bool IsAbsolutePath(const std::string& path);

}  // namespace lk::saves
