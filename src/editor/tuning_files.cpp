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
  std::string recipe;
  // Without line 2 of the recipe there is no telling whether the backup is still the
  // game's: remaking it could copy edited values over the pristine ones.
  if (ReadFileStatus(f.recipe, recipe) == ReadStatus::Unreadable) return BackupResult::RecipeUnreadable;
  std::string backup;
  ReadStatus b = ReadFileStatus(f.backup, backup);
  bool usable = b == ReadStatus::Unreadable || (b == ReadStatus::Ok && !backup.empty());
  if (!BackupMustBeMade(recipe, usable)) return BackupResult::Kept;
  std::string tuning;
  ReadStatus t = ReadFileStatus(f.tuning, tuning);
  if (t == ReadStatus::Unreadable) return BackupResult::TuningUnreadable;
  // An empty copy would restore the game's balance file to nothing.
  if (t != ReadStatus::Ok || tuning.empty()) return BackupResult::Failed;
  if (!WriteFileAtomic(f.backup, tuning)) return BackupResult::Failed;
  // Only once the backup is in place: a marker without it would never retry the copy.
  WriteFileAtomic(f.recipe, WithVersionMarker(recipe));
  return BackupResult::Made;
}

FileResult WriteColumn(const TuningFiles& f, int column, const std::vector<std::string>& boxes) {
  std::string text;
  if (ReadFileStatus(f.tuning, text) == ReadStatus::Unreadable) return FileResult::Unreadable;
  TuningWrite w = WritePage(text, column, boxes);
  if (!w.ok) return FileResult::Failed;
  if (w.written == 0) return FileResult::Done;
  return WriteFileAtomic(f.tuning, w.text) ? FileResult::Done : FileResult::Failed;
}

FileResult ReadBackup(const TuningFiles& f, std::string& out) {
  switch (ReadFileStatus(f.backup, out)) {
    case ReadStatus::Unreadable:
      return FileResult::Unreadable;
    case ReadStatus::Missing:
      return FileResult::Failed;
    case ReadStatus::Ok:
      break;
  }
  return out.empty() ? FileResult::Failed : FileResult::Done;
}

FileResult RestoreAll(const TuningFiles& f) {
  std::string backup;
  FileResult r = ReadBackup(f, backup);
  if (r != FileResult::Done) return r;
  return WriteFileAtomic(f.tuning, backup) ? FileResult::Done : FileResult::Failed;
}

}  // namespace lk::editor
