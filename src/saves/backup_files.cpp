#include "saves/backup_files.h"

#include <windows.h>

#include <atomic>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"
#include "saves/checked_copy.h"
#include "saves/core/backup_name.h"

namespace lk::saves {

namespace {

std::function<bool(FsStep, const std::string&)> g_stepHook;

bool Allowed(FsStep step, const std::wstring& path) {
  auto hook = g_stepHook;
  return !hook || hook(step, A(path));
}

bool Move(FsStep step, const std::wstring& from, const std::wstring& to) {
  return Allowed(step, from) && MoveFileRetrying(from, to, 0);
}

// Removes a tree; false when anything of it is left.
bool Remove(FsStep step, const std::wstring& path) {
  return Allowed(step, path) && RemoveTree(A(path));
}

// A name for a temporary folder beside the others in dir, created empty when create is
// set; its shape is recognised by TempKindOf.
std::wstring TempFolder(const std::wstring& dir, TempKind kind, bool create) {
  static std::atomic<unsigned> counter{0};
  std::wstring tag = W(TempKindTag(kind));
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::wstring p = SlashW(dir) + L"~lk" + tag + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                     std::to_wstring(GetTickCount()) + L"." + std::to_wstring(counter++);
    if (create) {
      if (CreateDirectoryW(p.c_str(), nullptr)) return p;
      if (GetLastError() != ERROR_ALREADY_EXISTS) return L"";
    } else if (!ExistsW(p)) {
      return p;
    }
  }
  return L"";
}

void RemoveTreeW(const std::wstring& p) { RemoveTree(A(p)); }

// The folder a link points to; the path itself when it is no link or cannot be followed.
std::wstring Resolved(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES || !(a & FILE_ATTRIBUTE_REPARSE_POINT)) return path;
  Handle h(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                       OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  if (!h) return path;
  std::wstring buf(32768, L'\0');
  DWORD n = GetFinalPathNameByHandleW(h.get(), buf.data(), (DWORD)buf.size(), FILE_NAME_NORMALIZED);
  if (!n || n >= buf.size()) return path;
  buf.resize(n);
  if (buf.starts_with(L"\\\\?\\UNC\\")) buf = L"\\\\" + buf.substr(8);
  else if (buf.starts_with(L"\\\\?\\")) buf = buf.substr(4);
  return buf;
}

void SplitW(const std::wstring& path, std::wstring& parent, std::wstring& leaf) {
  size_t p = path.find_last_of(L'\\');
  parent = p == std::wstring::npos ? L"" : path.substr(0, p);
  leaf = p == std::wstring::npos ? path : path.substr(p + 1);
}

}  // namespace

void SetFsStepHookForTests(std::function<bool(FsStep, const std::string&)> hook) { g_stepHook = std::move(hook); }

bool IsAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':' && path[2] == '\\')
    return true;
  return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

BackupResult MakeBackupFolder(const std::string& saveFolder, const std::string& backupFolder,
                              const std::string& name, CopyProgress* progress, CheckedCopyInfo* info) {
  if (!IsAbsolutePath(backupFolder) || !IsPlainFolderName(name)) return BackupResult::kFailed;
  std::wstring dir = W(WithBackslash(backupFolder));
  std::wstring named = dir + W(name);
  if (ExistsW(named)) return BackupResult::kExists;
  std::wstring save = W(saveFolder);
  if (!IsDirW(save)) return BackupResult::kNoSave;
  if (IsSameOrInside(dir, save)) return BackupResult::kFailed;
  std::wstring tmp = TempFolder(dir, TempKind::kBackupCopy, true);
  if (tmp.empty()) return BackupResult::kFailed;
  CheckedCopy copied = CopySaveChecked(saveFolder, A(tmp), progress, info);
  if (copied != CheckedCopy::kDone) {
    RemoveTreeW(tmp);
    return copied == CheckedCopy::kBusy ? BackupResult::kBusy
           : copied == CheckedCopy::kNoSource ? BackupResult::kNoSave : BackupResult::kFailed;
  }
  // Fails when a folder of that name appeared meanwhile; it is left as it is.
  if (!Move(FsStep::kMoveBackupIn, tmp, named)) {
    bool exists = ExistsW(named);
    RemoveTreeW(tmp);
    return exists ? BackupResult::kExists : BackupResult::kFailed;
  }
  return BackupResult::kDone;
}

RestoreResult RestoreFolder(const std::string& backup, const std::string& saveFolder, std::string* oldSaveAt,
                            CopyProgress* progress, const std::function<bool()>& beforeSwap) {
  if (!IsAbsolutePath(backup) || !IsDir(backup)) return RestoreResult::kNoBackup;
  if (!IsAbsolutePath(saveFolder)) return RestoreResult::kFailed;
  std::string parentA, leafA;
  SplitLast(WithoutBackslash(saveFolder), parentA, leafA);
  if (!IsPlainFolderName(leafA)) return RestoreResult::kFailed;
  // A save folder that is a link (players sync saves that way) keeps pointing where it
  // did: the swap happens in the folder it points to.
  std::wstring save = Resolved(W(WithoutBackslash(saveFolder)));
  std::wstring parent, leaf;
  SplitW(save, parent, leaf);
  if (parent.empty() || leaf.empty()) return RestoreResult::kFailed;
  // Moving the save aside and removing it would take a backup kept inside it along.
  if (IsSameOrInside(W(backup), save)) return RestoreResult::kFailed;
  std::wstring tmp = TempFolder(parent, TempKind::kRestoreCopy, true);
  if (tmp.empty()) return RestoreResult::kFailed;
  TreeSnapshot items;
  if (progress) progress->done = 0;
  bool listed = SnapshotTree(W(WithoutBackslash(backup)), items);
  if (progress) progress->total = TreeBytes(items);
  if (!listed || !CopyTreeVerified(W(WithoutBackslash(backup)), tmp, items, progress) ||
      (beforeSwap && !beforeSwap())) {
    RemoveTreeW(tmp);
    return RestoreResult::kFailed;
  }
  std::wstring old;
  if (ExistsW(save)) {
    old = TempFolder(parent, TempKind::kOldSave, false);
    if (old.empty() || !Move(FsStep::kMoveSaveAside, save, old)) {
      RemoveTreeW(tmp);
      return RestoreResult::kFailed;
    }
  }
  if (!Move(FsStep::kMoveCopyIn, tmp, save)) {
    RemoveTreeW(tmp);
    if (old.empty() || Move(FsStep::kMoveSaveBack, old, save)) return RestoreResult::kFailed;
    if (oldSaveAt) *oldSaveAt = A(old);
    return RestoreResult::kOldSaveAside;
  }
  // What cannot be removed now is marked for removal at the next start; were even that
  // rename to fail, the next start keeps it and says where it is.
  if (!old.empty() && !Remove(FsStep::kRemoveOldSave, old)) {
    std::wstring doomed = TempFolder(parent, TempKind::kDeleted, false);
    if (!doomed.empty()) MoveFileExW(old.c_str(), doomed.c_str(), 0);
  }
  return RestoreResult::kDone;
}

DeleteResult DeleteBackup(const std::string& backupFolder, const std::string& name) {
  if (!IsAbsolutePath(backupFolder) || !IsBackupName(name)) return DeleteResult::kRefused;
  std::wstring dir = W(WithBackslash(backupFolder));
  std::wstring path = dir + W(name);
  DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return DeleteResult::kDone;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return DeleteResult::kRefused;  // not a backup folder
  // A link named like a backup: remove the link, never what it points to.
  if (a & FILE_ATTRIBUTE_REPARSE_POINT)
    return RemoveDirectoryW(path.c_str()) ? DeleteResult::kDone : DeleteResult::kUntouched;
  std::wstring aside = TempFolder(dir, TempKind::kDeleted, false);
  if (aside.empty() || !Move(FsStep::kMoveBackupAside, path, aside)) return DeleteResult::kUntouched;
  return Remove(FsStep::kRemoveAside, aside) ? DeleteResult::kDone : DeleteResult::kLeftover;
}

std::vector<std::string> CleanLeftovers(const std::string& backupFolder, const std::string& saveFolder) {
  std::vector<std::string> kept;
  auto each = [](const std::wstring& dir, const std::function<void(const std::wstring&, TempKind)>& fn) {
    if (dir.empty()) return;
    std::vector<std::pair<std::wstring, TempKind>> found;
    ForEachFound(SlashW(dir) + L"~lk*", [&](const WIN32_FIND_DATAW& fd) {
      TempKind kind = TempKindOf(A(fd.cFileName));
      bool linked = fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT;
      if (kind != TempKind::kNone && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && !linked)
        found.push_back({SlashW(dir) + fd.cFileName, kind});
      return true;
    }, true);
    for (auto& [path, kind] : found) fn(path, kind);
  };
  if (IsAbsolutePath(backupFolder)) {
    each(W(WithoutBackslash(backupFolder)), [](const std::wstring& path, TempKind kind) {
      if (kind == TempKind::kBackupCopy || kind == TempKind::kDeleted) RemoveTreeW(path);
    });
  }
  if (IsAbsolutePath(saveFolder)) {
    std::wstring save = Resolved(W(WithoutBackslash(saveFolder)));
    std::wstring parent, leaf;
    SplitW(save, parent, leaf);
    each(parent, [&](const std::wstring& path, TempKind kind) {
      if (kind == TempKind::kRestoreCopy || kind == TempKind::kDeleted) {
        RemoveTreeW(path);
      } else if (kind == TempKind::kOldSave) {
        // The restore never finished: the old save goes back where it was. With a save
        // folder in its place it is never removed, only kept and shown.
        if (!ExistsW(save) && MoveFileExW(path.c_str(), save.c_str(), 0)) return;
        std::wstring keep = TempFolder(parent, TempKind::kKeptSave, false);
        kept.push_back(A(!keep.empty() && MoveFileExW(path.c_str(), keep.c_str(), 0) ? keep : path));
      }
    });
  }
  return kept;
}

}  // namespace lk::saves
