#pragma once
// The backup list box and the captions that carry the backup buttons' state; shared by
// the backup, restore and timed-backup handlers.
#include <windows.h>

#include <string>
#include <vector>

#include "saves/saves.h"

namespace lk::saves {

HWND BackupListBox(Saves& sv);
int ListCount(HWND list);
std::string ListText(HWND list, int index);
void ListAdd(HWND list, const std::string& entry);
void ListDelete(HWND list, int index);
std::vector<int> SelectedIndexes(HWND list);  // ascending

// Appends the entry of every backup found in folder, in enumeration order, drawing the
// list once at the end rather than per entry.
void AppendBackupEntries(HWND list, const std::string& folder);

// Deletes the backups of the selected entries (ascending indexes) and their entries;
// false when any stays listed (not a backup, or it could not be moved aside).
bool DeleteEntries(HWND list, const std::string& folder, const std::vector<int>& selected);

// Folder name of a list entry when it names a folder directly inside the backup folder;
// empty otherwise.
std::string FolderNameOf(const std::string& entry);

// Captions set at run time follow the interface script.
void SetCaption(HWND h, const std::string& text);

}  // namespace lk::saves
