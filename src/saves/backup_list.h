#pragma once
// The backup list and the captions that carry the backup buttons' state; shared by
// the backup, restore and timed-backup handlers.
#include <windows.h>

#include <string>
#include <vector>

#include "saves/backup_files.h"
#include "saves/saves.h"

namespace lk::saves {

HWND BackupListBox(Saves& sv);
// The entries the player selected (ascending), as the list box holds them.
std::vector<int> SelectedIndexes(HWND list);

// The listed backups (sv.backup.entries) and the list box change together: the
// subsystem knows the backups, the list box shows them.
void AddEntry(Saves& sv, const std::string& entry);  // listed last
void RemoveEntry(std::vector<std::string>& entries, HWND list, size_t index);
void ClearEntries(Saves& sv);

// Appends the entry of every backup found in folder, in enumeration order, to entries and
// to the list box, drawing the list once at the end rather than per entry; with replace,
// they take the place of what was listed.
void AppendBackupEntries(std::vector<std::string>& entries, HWND list, const std::string& folder,
                         bool replace = false);

// Deletes the backups of the selected entries (ascending indexes) and their entries;
// false when any stays listed (not a backup, or it could not be moved aside), and then
// *failure, when given, holds why the last of those stayed.
bool DeleteEntries(std::vector<std::string>& entries, HWND list, const std::string& folder,
                   const std::vector<int>& selected, DeleteResult* failure = nullptr);
// "删除失败。" with the reason of a backup that stays listed on its next line.
std::string DeleteFailedText(DeleteResult failure);

// Folder name of a list entry when it names a folder directly inside the backup folder;
// empty otherwise.
std::string FolderNameOf(const std::string& entry);

// Captions set at run time follow the interface script.
void SetCaption(HWND h, const std::string& text);

}  // namespace lk::saves
