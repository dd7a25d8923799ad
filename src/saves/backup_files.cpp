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

std::function<void(const std::string&)> g_copyHook;

std::wstring Slash(std::wstring s) {
  if (s.empty() || s.back() != L'\\') s += L'\\';
  return s;
}

std::wstring Unslash(std::wstring s) {
  while (s.size() > 3 && s.back() == L'\\') s.pop_back();
  return s;
}

std::wstring FullPath(const std::wstring& p) {
  DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
  if (!n) return p;
  std::wstring out(n, L'\0');
  n = GetFullPathNameW(p.c_str(), n, out.data(), nullptr);
  out.resize(n);
  return Unslash(out);
}

// child is parent itself or lies somewhere below it (names compared without case).
bool IsSameOrInside(const std::wstring& child, const std::wstring& parent) {
  std::wstring c = FullPath(child), p = FullPath(parent);
  if (c.size() < p.size()) return false;
  if (CompareStringOrdinal(c.c_str(), (int)p.size(), p.c_str(), (int)p.size(), TRUE) != CSTR_EQUAL) return false;
  return c.size() == p.size() || c[p.size()] == L'\\' || p.back() == L'\\';
}

bool IsDirW(const std::wstring& p) {
  DWORD a = GetFileAttributesW(p.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool Exists(const std::wstring& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

bool IsDots(const wchar_t* n) { return n[0] == L'.' && (!n[1] || (n[1] == L'.' && !n[2])); }

// A name for a temporary folder beside the others in dir (never holding "@", so it is
// never listed as a backup), created empty when create is set.
std::wstring TempFolder(const std::wstring& dir, const wchar_t* what, bool create) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::wstring p = Slash(dir) + L"~lk" + what + L"." + std::to_wstring(GetCurrentProcessId()) + L"." +
                     std::to_wstring(GetTickCount()) + L"." + std::to_wstring(counter++);
    if (create) {
      if (CreateDirectoryW(p.c_str(), nullptr)) return p;
      if (GetLastError() != ERROR_ALREADY_EXISTS) return L"";
    } else if (!Exists(p)) {
      return p;
    }
  }
  return L"";
}

void RemoveTreeW(const std::wstring& p) { RemoveTree(A(p)); }

// A copy, so a hook may replace itself while it runs.
void CallCopyHook(const std::string& file) {
  if (auto hook = g_copyHook) hook(file);
}

}  // namespace

void SetCopyHookForTests(std::function<void(const std::string&)> hook) { g_copyHook = std::move(hook); }

bool IsAbsolutePath(const std::string& path) {
  if (path.size() >= 3 && ((path[0] >= 'A' && path[0] <= 'Z') || (path[0] >= 'a' && path[0] <= 'z')) &&
      path[1] == ':' && path[2] == '\\')
    return true;
  return path.size() > 2 && path[0] == '\\' && path[1] == '\\';
}

bool CopyFolder(const std::string& source, const std::string& target, bool processEvents) {
  std::wstring src = W(source), dst = W(target);
  if (src.empty() || dst.empty()) return false;
  if (!IsDirW(src)) {
    DWORD a = GetFileAttributesW(src.c_str());
    if (a == INVALID_FILE_ATTRIBUTES) return false;
    CallCopyHook(source);
    return CopyFileW(src.c_str(), dst.c_str(), FALSE) != 0;
  }
  // A target inside the source would be copied into itself without end.
  if (IsSameOrInside(dst, src)) return false;
  if (!CreateDirectoryW(dst.c_str(), nullptr) && !IsDirW(dst) && target.size() > 3) return false;
  src = Slash(src);
  dst = Slash(dst);

  // Folder phase: every folder below the source, breadth first, created in the target.
  // The files each folder holds are noted on the way for the file phase.
  struct Folder {
    std::wstring rel;
    std::vector<std::wstring> files;
  };
  std::vector<Folder> folders;
  folders.push_back({L"", {}});
  for (size_t i = 0; i < folders.size(); ++i) {
    std::wstring rel = folders[i].rel;
    WIN32_FIND_DATAW fd;
    HANDLE f = FindFirstFileExW((src + rel + L"*").c_str(), FindExInfoBasic, &fd, FindExSearchNameMatch,
                                nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (f == INVALID_HANDLE_VALUE) return false;  // the source went away
    bool ok = true;
    do {
      if (IsDots(fd.cFileName)) continue;
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        folders[i].files.push_back(fd.cFileName);
        continue;
      }
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) continue;  // a link, not part of the save
      std::wstring sub = rel + fd.cFileName + L"\\";
      if (!CreateDirectoryW((dst + sub).c_str(), nullptr) && !IsDirW(dst + sub)) {
        ok = false;
        break;
      }
      folders.push_back({sub, {}});
      if (processEvents) PumpPendingMessages();
    } while (FindNextFileW(f, &fd));
    if (ok && GetLastError() != ERROR_NO_MORE_FILES) ok = false;
    FindClose(f);
    if (!ok) return false;
  }

  // File phase.
  for (const Folder& folder : folders) {
    for (const std::wstring& name : folder.files) {
      std::wstring from = src + folder.rel + name;
      if (g_copyHook) CallCopyHook(A(from));
      if (!CopyFileW(from.c_str(), (dst + folder.rel + name).c_str(), FALSE)) return false;
      if (processEvents) PumpPendingMessages();
    }
  }
  return true;
}

BackupResult MakeBackupFolder(const std::string& saveFolder, const std::string& backupFolder,
                              const std::string& name) {
  if (!IsAbsolutePath(backupFolder) || !IsPlainFolderName(name)) return BackupResult::kFailed;
  std::wstring dir = W(WithBackslash(backupFolder));
  std::wstring named = dir + W(name);
  if (Exists(named)) return BackupResult::kExists;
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
    bool exists = Exists(named);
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
  if (Exists(save)) {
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
