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

// A whole file as bytes; empty when it is missing or unreadable.
std::string ReadText(const std::string& path);

enum class BackupResult { Kept, Made, Failed };
// Makes Tuning.bak from the tuning script when the recipe script lacks the version
// marker on line 2 or there is no usable backup, then puts the marker in. Failed when
// the copy could not be made: the old backup and the recipe script stay as they were,
// so the next opening tries again.
BackupResult EnsureBackup(const TuningFiles& f);

// Writes fields 1..N of a column from the boxes' texts into the tuning script in one
// atomic replace. False (and the file untouched) when the file could not be replaced or
// a box's value found no key to go to.
bool WriteColumn(const TuningFiles& f, int column, const std::vector<std::string>& boxes);

// Puts Tuning.bak's bytes in place of the tuning script. False (and the script
// untouched) when the backup is missing, empty or the script could not be replaced.
bool RestoreAll(const TuningFiles& f);

}  // namespace lk::editor
