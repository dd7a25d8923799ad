#include "editor/tuning_files.h"

#include "base/fileops.h"
#include "base/settings.h"
#include "editor/core/tuning.h"

namespace lk::editor {

namespace {

constexpr const char* kRecordSuffix = ".game";

CopyRecord ReadRecord(const std::string& path) {
  std::string text;
  if (ReadFileStatus(path, text) != ReadStatus::Ok) return {};
  return ParseRecord(text);
}

bool WriteRecord(const TuningFiles& f, bool edited) {
  return WriteFileAtomic(f.record, FormatRecord({f.gameRoot, edited}));
}

// The copy is this game folder's (by its record) and its script was never written here.
bool CopyOfUneditedScript(const TuningFiles& f) {
  CopyRecord r = ReadRecord(f.record);
  return !r.gameRoot.empty() && SameGameRoot(r.gameRoot, f.gameRoot) && !r.edited;
}

}  // namespace

std::string TuningFiles::BackupName() const {
  size_t p = backup.rfind("Tuning");  // the name is ASCII and ends the path
  return p == std::string::npos ? backup : backup.substr(p);
}

TuningFiles FilesFor(const std::string& gameRoot) {
  TuningFiles f{gameRoot, TuningFilePath(gameRoot), RecipeFilePath(gameRoot), {}, {}};
  const std::string folder = settings::DataFolder();
  const std::string main = TuningBackupPath(folder);
  if (main.empty() || gameRoot.empty()) return f;
  const std::string own = folder + CopyNameFor(gameRoot);
  CopyRecord r = ReadRecord(main + kRecordSuffix);
  bool mainIsOurs = r.gameRoot.empty() || SameGameRoot(r.gameRoot, gameRoot);
  f.backup = FileExists(own) || !mainIsOurs ? own : main;
  f.record = f.backup + kRecordSuffix;
  return f;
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
  if (!BackupMustBeMade(recipe)) {
    std::string backup;
    ReadStatus b = ReadFileStatus(f.backup, backup);
    if (b == ReadStatus::Unreadable) return BackupResult::Kept;
    // The marker was put in when a copy was made: the script may hold edits since.
    if (b != ReadStatus::Ok || backup.empty()) return BackupResult::MissingEdited;
    // A copy from before records were kept: whether its script was edited is not known.
    if (ReadRecord(f.record).gameRoot.empty()) WriteRecord(f, true);
    return BackupResult::Kept;
  }
  std::string tuning;
  ReadStatus t = ReadFileStatus(f.tuning, tuning);
  if (t == ReadStatus::Unreadable) return BackupResult::TuningUnreadable;
  // An empty copy would restore the game's balance file to nothing.
  if (t != ReadStatus::Ok || tuning.empty()) return BackupResult::Failed;
  if (!WriteFileAtomic(f.backup, tuning)) return BackupResult::Failed;
  WriteRecord(f, false);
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
  // Recorded first: a copy taken later of this script would keep these values as defaults.
  if (CopyOfUneditedScript(f)) WriteRecord(f, true);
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
  if (out.empty()) return FileResult::Failed;
  std::string current;
  ReadStatus t = ReadFileStatus(f.tuning, current);
  if (t == ReadStatus::Unreadable) return FileResult::Unreadable;
  if (t == ReadStatus::Ok && SameApartFromValues(out, current)) return FileResult::Done;
  // Another version's values would leave the newer script without the ones it needs.
  out.clear();
  if (t == ReadStatus::Ok && !current.empty() && CopyOfUneditedScript(f) && WriteFileAtomic(f.backup, current))
    return FileResult::Renewed;
  return FileResult::Changed;
}

FileResult RestoreAll(const TuningFiles& f) {
  std::string backup;
  FileResult r = ReadBackup(f, backup);
  if (r != FileResult::Done) return r;
  if (!WriteFileAtomic(f.tuning, backup)) return FileResult::Failed;
  WriteRecord(f, false);  // the script is the pristine copy again
  return FileResult::Done;
}

}  // namespace lk::editor
