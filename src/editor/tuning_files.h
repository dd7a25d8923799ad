#pragma once
// The game files behind the data editor: the tuning script, the recipe script that
// carries the version marker, and the pristine copy of the tuning script in the data
// folder with its record (the game folder it belongs to). Tuning.bak is the copy of the
// game folder it was first made from; other game folders get copies of their own. Nothing
// here shows a message; the window decides what to say.
#include <string>
#include <vector>

namespace lk::editor {

struct TuningFiles {
  std::string gameRoot;
  std::string tuning;  // game root + \data\scripts\tuning.lua
  std::string recipe;  // game root + \data\scripts\recipe.lua
  std::string backup;  // data folder + Tuning.bak, or this game folder's own copy
  std::string record;  // backup + ".game": the game folder and whether it was edited since
  std::string BackupName() const;  // the copy's file name
};

// Paths for a game root, in the data folder of the moment (the program's own folder in
// portable mode). Tuning.bak serves the game folder its record names; one without a
// record (made before records were kept) is taken by the first game folder opened.
TuningFiles FilesFor(const std::string& gameRoot);

// A whole file as bytes; empty when it is missing or unreadable. For showing values
// only: whatever writes or restores must tell an unreadable file from a missing one.
std::string ReadText(const std::string& path);

enum class BackupResult {
  Kept,
  Made,
  Failed,            // the copy could not be made
  MissingEdited,     // no copy, but the marker says this program may have edited the script
  RecipeUnreadable,  // recipe.lua exists but cannot be read: nothing was touched
  TuningUnreadable,  // tuning.lua exists but cannot be read: nothing was touched
};
// Makes the pristine copy from the tuning script when the recipe script lacks the version
// marker on line 2, then puts the marker in. Failed when the copy could not be made: the
// old copy and the recipe script stay as they were, so the next opening tries again.
// With the marker there but no usable copy, the script may hold this program's edits:
// no copy is made of it (MissingEdited). A copy that exists but cannot be read now is
// not replaced on that account alone.
BackupResult EnsureBackup(const TuningFiles& f);

// How a page write or a restore ended.
enum class FileResult {
  Done,
  Unreadable,  // the file to read exists but cannot be read: nothing was written
  Failed,      // nothing was written (no backup, a value without its key, a failed replace)
  Changed,     // the script is not the one the copy was made of: nothing was restored
  Renewed,     // Changed, and the script (never edited here) is now the pristine copy
};

// Writes fields 1..N of a column from the boxes' texts into the tuning script in one
// atomic replace. Failed (and the file untouched) when the file could not be replaced or
// a box's value found no key to go to; Unreadable when the script cannot be read.
FileResult WriteColumn(const TuningFiles& f, int column, const std::vector<std::string>& boxes);

// Reads the pristine copy whole for a restore. Unreadable when the copy or the script
// exists but cannot be read, Failed when the copy is missing or empty (an empty copy
// restores nothing), Changed or Renewed when the script has lines the copy has not (the
// game replaced it): its values belong to another version of the game.
FileResult ReadBackup(const TuningFiles& f, std::string& out);

// Puts the pristine copy's bytes in place of the tuning script, after the checks of
// ReadBackup. Failed (the script untouched) also when the script could not be replaced.
FileResult RestoreAll(const TuningFiles& f);

}  // namespace lk::editor
