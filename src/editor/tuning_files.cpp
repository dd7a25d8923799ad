#include "editor/tuning_files.h"

#include "base/fileops.h"
#include "base/settings.h"
#include "editor/core/tuning.h"

namespace lk::editor {

TuningFiles FilesFor(const std::string& gameRoot) {
  return {TuningFilePath(gameRoot), RecipeFilePath(gameRoot), TuningBackupPath(settings::DataFolder())};
}

std::string ReadText(const std::string& path) {
  std::string text;
  if (path.empty() || !ReadFileBytes(path, text)) return {};
  return text;
}

BackupResult EnsureBackup(const TuningFiles& f) {
  std::string recipe = ReadText(f.recipe);
  if (!BackupMustBeMade(recipe, !ReadText(f.backup).empty())) return BackupResult::Kept;
  std::string tuning;
  // An empty copy would restore the game's balance file to nothing.
  if (f.tuning.empty() || !ReadFileBytes(f.tuning, tuning) || tuning.empty()) return BackupResult::Failed;
  if (!WriteFileAtomic(f.backup, tuning)) return BackupResult::Failed;
  // Only once the backup is in place: a marker without it would never retry the copy.
  WriteFileAtomic(f.recipe, WithVersionMarker(recipe));
  return BackupResult::Made;
}

bool WriteColumn(const TuningFiles& f, int column, const std::vector<std::string>& boxes) {
  TuningWrite w = WritePage(ReadText(f.tuning), column, boxes);
  if (!w.ok) return false;
  if (w.written == 0) return true;
  return WriteFileAtomic(f.tuning, w.text);
}

bool RestoreAll(const TuningFiles& f) {
  std::string backup = ReadText(f.backup);
  if (backup.empty()) return false;
  return WriteFileAtomic(f.tuning, backup);
}

}  // namespace lk::editor
