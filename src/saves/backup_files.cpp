#include "saves/backup_files.h"

#include <windows.h>

#include <atomic>
#include <vector>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "saves/core/backup_name.h"

namespace lk::saves {

namespace {

// A name for a temporary folder beside the others in dir (never holding "@", so it is
// never listed as a backup), created empty when create is set.
std::wstring TempFolder(const std::wstring& dir, const wchar_t* what, bool create) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::wstring p = SlashW(dir) + L"~lk" + what + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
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

}  // namespace

bool IsAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':' && path[2] == '\\')
    return true;
  return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

BackupResult MakeBackupFolder(const std::string& saveFolder, const std::string& backupFolder,
                              const std::string& name) {
  if (!IsAbsolutePath(backupFolder) || !IsPlainFolderName(name)) return BackupResult::kFailed;
  std::wstring dir = W(WithBackslash(backupFolder));
  std::wstring named = dir + W(name);
  if (ExistsW(named)) return BackupResult::kExists;
  std::wstring save = W(saveFolder);
  if (!IsDirW(save) || IsSameOrInside(dir, save)) return BackupResult::kFailed;
  std::wstring tmp = TempFolder(dir, L"backup", true);
  if (tmp.empty()) return BackupResult::kFailed;
  if (!CopyFolder(saveFolder, A(tmp), false)) {
    RemoveTreeW(tmp);
    return BackupResult::kFailed;
  }
  // Fails when a folder of that name appeared meanwhile; it is left as it is.
  if (!MoveFileExW(tmp.c_str(), named.c_str(), 0)) {
    bool exists = ExistsW(named);
    RemoveTreeW(tmp);
    return exists ? BackupResult::kExists : BackupResult::kFailed;
  }
  return BackupResult::kDone;
}

RestoreResult RestoreFolder(const std::string& backup, const std::string& saveFolder) {
  if (!IsAbsolutePath(backup) || !IsDir(backup)) return RestoreResult::kNoBackup;
  if (!IsAbsolutePath(saveFolder)) return RestoreResult::kFailed;
  std::string parent, leaf;
  SplitLast(WithoutBackslash(saveFolder), parent, leaf);
  std::wstring save = W(WithoutBackslash(saveFolder));
  // Moving the save aside and removing it would take a backup kept inside it along.
  if (!IsPlainFolderName(leaf) || IsSameOrInside(W(backup), save)) return RestoreResult::kFailed;
  std::wstring tmp = TempFolder(W(parent), L"restore", true);
  if (tmp.empty()) return RestoreResult::kFailed;
  if (!CopyFolder(backup, A(tmp), false)) {
    RemoveTreeW(tmp);
    return RestoreResult::kFailed;
  }
  std::wstring old;
  if (ExistsW(save)) {
    old = TempFolder(W(parent), L"old", false);
    if (old.empty() || !MoveFileExW(save.c_str(), old.c_str(), 0)) {
      RemoveTreeW(tmp);
      return RestoreResult::kFailed;
    }
  }
  if (!MoveFileExW(tmp.c_str(), save.c_str(), 0)) {
    if (!old.empty()) MoveFileExW(old.c_str(), save.c_str(), 0);
    RemoveTreeW(tmp);
    return RestoreResult::kFailed;
  }
  if (!old.empty()) RemoveTreeW(old);
  return RestoreResult::kDone;
}

bool RemoveBackup(const std::string& backupFolder, const std::string& name) {
  if (!IsAbsolutePath(backupFolder) || !IsBackupName(name)) return false;
  std::wstring path = W(WithBackslash(backupFolder) + name);
  DWORD a = GetFileAttributesW(path.c_str());
  if (a == INVALID_FILE_ATTRIBUTES) return true;
  if (!(a & FILE_ATTRIBUTE_DIRECTORY)) return false;  // not a backup folder
  // A link named like a backup: remove the link, never what it points to.
  if (a & FILE_ATTRIBUTE_REPARSE_POINT) return RemoveDirectoryW(path.c_str()) != 0;
  return RemoveTree(A(path));
}

}  // namespace lk::saves
