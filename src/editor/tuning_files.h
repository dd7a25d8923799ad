#pragma once
// The game files behind the data editor: the tuning script, the recipe script that
// carries the version marker, and Tuning.bak in the data folder. Nothing here shows a
// message; the window decides what to say.
#include <string>
#include <vector>

namespace lk::editor {

struct TuningFiles {
  std::string tuning;  // game root + \data\scripts\tuning.lua
  std::string recipe;  // game root + \data\scripts\recipe.lua
  std::string backup;  // data folder + Tuning.bak
};

// Paths for a game root, with Tuning.bak in the data folder of the moment (the
// program's own folder in portable mode).
TuningFiles FilesFor(const std::string& gameRoot);

// A whole file as bytes; empty when it is missing or unreadable. For showing values
// only: whatever writes or restores must tell an unreadable file from a missing one.
std::string ReadText(const std::string& path);

enum class BackupResult {
  Kept,
  Made,
  Failed,            // the copy could not be made
  RecipeUnreadable,  // recipe.lua exists but cannot be read: nothing was touched
  TuningUnreadable,  // tuning.lua exists but cannot be read: nothing was touched
};
// Makes Tuning.bak from the tuning script when the recipe script lacks the version
// marker on line 2 or there is no usable backup, then puts the marker in. Failed when
// the copy could not be made: the old backup and the recipe script stay as they were,
// so the next opening tries again. A backup that exists but cannot be read now is not
// replaced on that account alone.
BackupResult EnsureBackup(const TuningFiles& f);

// How a page write or a restore ended.
enum class FileResult {
  Done,
  Unreadable,  // the file to read exists but cannot be read: nothing was written
  Failed,      // nothing was written (no backup, a value without its key, a failed replace)
};

// Writes fields 1..N of a column from the boxes' texts into the tuning script in one
// atomic replace. Failed (and the file untouched) when the file could not be replaced or
// a box's value found no key to go to; Unreadable when the script cannot be read.
FileResult WriteColumn(const TuningFiles& f, int column, const std::vector<std::string>& boxes);

// Reads Tuning.bak whole. Unreadable when it exists but cannot be read, Failed when it
// is missing or empty (an empty backup restores nothing).
FileResult ReadBackup(const TuningFiles& f, std::string& out);

// Puts Tuning.bak's bytes in place of the tuning script. Unreadable when the backup
// cannot be read, Failed (the script untouched) when it is missing, empty or the script
// could not be replaced.
FileResult RestoreAll(const TuningFiles& f);

}  // namespace lk::editor
