#include "base/fileops.h"

#include <algorithm>
#include <atomic>
#include <vector>

#include "base/core/gbk.h"
#include "base/handles.h"
#include "base/wintext.h"

namespace lk {

namespace {

std::atomic<DWORD> g_retryBudgetMs{kRetryBudgetMs};
std::function<DWORD(const std::wstring&)> g_writeFault;

// The error a test makes this write fail with; 0 for none.
DWORD Fault(const std::wstring& path) {
  if (auto fault = g_writeFault) return fault(path);
  return 0;
}
bool Faulted(const std::wstring& path) {
  DWORD e = Fault(path);
  if (e) SetLastError(e);
  return e != 0;
}

bool ReadOnly(const std::wstring& path) {
  DWORD a = GetFileAttributesW(path.c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_READONLY);
}

// Antivirus, the search indexer and cloud clients open a new file for a moment; whatever
// fails meanwhile with one of these errors is tried again, waiting 10, 20, 40 ... ms, for
// at most the retry budget in all. A read-only file refuses for good: no waiting on it.
template <class Op>
bool Retrying(Op op, const std::wstring& readOnlyRefuses = L"") {
  const DWORD budget = g_retryBudgetMs;
  DWORD slept = 0, wait = 10;
  for (;;) {
    if (op()) return true;
    DWORD e = GetLastError();
    bool passing = e == ERROR_ACCESS_DENIED || e == ERROR_SHARING_VIOLATION || e == ERROR_LOCK_VIOLATION;
    if (passing && e == ERROR_ACCESS_DENIED && !readOnlyRefuses.empty() && ReadOnly(readOnlyRefuses)) passing = false;
    if (!passing || slept >= budget) {
      SetLastError(e);
      return false;
    }
    DWORD d = std::min(wait, budget - slept);
    Sleep(d);
    slept += d;
    wait = std::min<DWORD>(wait * 2, 500);
  }
}
CopyHook g_copyHook;

// A copy, so a hook may replace itself while it runs.
void CallCopyHook(const std::string& file, const std::function<bool()>& stop) {
  if (auto hook = g_copyHook) hook(file, stop);
}

DWORD CALLBACK CopyProgress(LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, LARGE_INTEGER, DWORD, DWORD, HANDLE,
                            HANDLE, LPVOID stop) {
  return (*static_cast<const std::function<bool()>*>(stop))() ? PROGRESS_CANCEL : PROGRESS_CONTINUE;
}

// The one file copy of CopyFolder: times and attributes go with the file; an existing
// target file is overwritten.
bool CopyOneFile(const std::wstring& from, const std::wstring& to, const std::function<bool()>& stop) {
  if (stop && stop()) return false;
  LPPROGRESS_ROUTINE progress = stop ? CopyProgress : nullptr;
  // Retried like every other write: a scanner may hold the new file for a moment.
  return Retrying(
      [&] { return !Faulted(to) && CopyFileExW(from.c_str(), to.c_str(), progress, (LPVOID)&stop, nullptr, 0) != 0; },
      to);
}

bool IsDots(const wchar_t* n) { return n[0] == L'.' && (!n[1] || (n[1] == L'.' && !n[2])); }

// What failed first is what the caller is told (a held file, not the folder it kept).
void Note(bool ok, DWORD& firstError) {
  if (!ok && !firstError) firstError = GetLastError();
}

void RemoveTreeW(const std::wstring& dir, DWORD attributes, DWORD& firstError) {
  ForEachFound(dir + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    std::wstring full = dir + L"\\" + fd.cFileName;
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        Note(RemoveDirRetrying(full), firstError);  // a link: remove it, never what it points to
      else
        RemoveTreeW(full, fd.dwFileAttributes, firstError);
    } else {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
        SetFileAttributesW(full.c_str(), fd.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
      Note(DeleteFileRetrying(full), firstError);
    }
    return true;
  });
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_READONLY))
    SetFileAttributesW(dir.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
  Note(RemoveDirRetrying(dir), firstError);
}

}  // namespace

bool MoveFileRetrying(const std::wstring& from, const std::wstring& to, DWORD flags) {
  return Retrying(
      [&] { return !Faulted(from) && !Faulted(to) && MoveFileExW(from.c_str(), to.c_str(), flags); },
      (flags & MOVEFILE_REPLACE_EXISTING) ? to : L"");
}

bool CopyFileRetrying(const std::wstring& from, const std::wstring& to, bool failIfExists) {
  return Retrying([&] { return !Faulted(to) && CopyFileW(from.c_str(), to.c_str(), failIfExists); }, to);
}

bool DeleteFileRetrying(const std::wstring& path) {
  return Retrying([&] { return !Faulted(path) && DeleteFileW(path.c_str()); }, path);
}

bool RemoveDirRetrying(const std::wstring& path) {
  return Retrying([&] { return !Faulted(path) && RemoveDirectoryW(path.c_str()); }, path);
}

void SetRetryBudgetForTests(DWORD totalMs) { g_retryBudgetMs = totalMs; }
DWORD RetryBudgetMs() { return g_retryBudgetMs; }
void SetWriteFaultForTests(std::function<DWORD(const std::wstring& path)> fault) { g_writeFault = std::move(fault); }

DWORD ProbeWrite(const std::string& folder) {
  std::wstring dir = SlashW(W(folder));
  if (DWORD e = Fault(dir + L"~lkprobe.tmp")) return e;
  // A new file of its own, gone again when closed: what any write into the folder needs first.
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::wstring probe = dir + L"~lkprobe." + std::to_wstring(GetCurrentProcessId()) + L"." +
                         std::to_wstring(GetTickCount() + attempt) + L".tmp";
    Handle h(CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    if (h) return 0;
    DWORD e = GetLastError();
    if (e != ERROR_FILE_EXISTS) return e;
  }
  return ERROR_FILE_EXISTS;
}

bool IsDirW(const std::wstring& p) {
  DWORD a = GetFileAttributesW(p.c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set and would pass for a directory without the first
  // test.
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ExistsW(const std::wstring& p) { return GetFileAttributesW(p.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::wstring SlashW(std::wstring s) {
  if (s.empty() || s.back() != L'\\') s += L'\\';
  return s;
}

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  DWORD a = GetFileAttributesW(W(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDir(const std::string& path) { return !path.empty() && IsDirW(W(path)); }

bool ReadFileBytes(const std::string& path, std::string& out) {
  out.clear();
  Handle h(CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!h) return false;
  LARGE_INTEGER size{};
  // Files of 2 GB and more are refused.
  bool ok = GetFileSizeEx(h.get(), &size) && size.QuadPart < (1LL << 31);
  if (ok) {
    out.resize((size_t)size.QuadPart);
    size_t done = 0;
    while (ok && done < out.size()) {
      DWORD got = 0;
      DWORD want = (DWORD)std::min<size_t>(out.size() - done, 1 << 24);
      // Zero bytes before the expected size means the file shrank meanwhile; that fails instead of
      // looping forever.
      ok = ReadFile(h.get(), out.data() + done, want, &got, nullptr) && got > 0;
      done += got;
    }
  }
  if (!ok) out.clear();
  return ok;
}

ReadStatus ReadFileStatus(const std::string& path, std::string& out) {
  out.clear();
  if (path.empty()) return ReadStatus::Missing;
  DWORD a = GetFileAttributesW(W(path).c_str());
  if (a == INVALID_FILE_ATTRIBUTES) {
    DWORD e = GetLastError();
    // Only these two codes mean that nothing is there. Others, such as access denied, must not let
    // a caller take an existing file for a missing one.
    if (e == ERROR_FILE_NOT_FOUND || e == ERROR_PATH_NOT_FOUND) return ReadStatus::Missing;
    return ReadStatus::Unreadable;
  }
  if (a & FILE_ATTRIBUTE_DIRECTORY) return ReadStatus::Unreadable;
  return ReadFileBytes(path, out) ? ReadStatus::Ok : ReadStatus::Unreadable;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  std::wstring target = W(path);
  std::wstring tmp = target + L".lktmp";
  bool ok = true;
  {
    if (Faulted(tmp)) return false;
    Handle h(CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                         nullptr));
    if (!h) return false;
    size_t done = 0;
    while (ok && done < bytes.size()) {
      DWORD put = 0;
      DWORD want = (DWORD)std::min<size_t>(bytes.size() - done, 1 << 24);
      ok = WriteFile(h.get(), bytes.data() + done, want, &put, nullptr) && put == want;
      done += put;
    }
    ok = FlushFileBuffers(h.get()) && ok;
  }
  if (ok) ok = MoveFileRetrying(tmp, target, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) {
    DWORD e = GetLastError();  // what the caller is told, not the clean-up's
    DeleteFileRetrying(tmp);
    SetLastError(e);
  }
  return ok;
}

bool CreateDir(const std::string& path) {
  std::wstring w = W(path);
  return !Faulted(w) && CreateDirectoryW(w.c_str(), nullptr) != 0;
}

// Guards RemoveTree against wiping a drive: "C:\", "C:/" and "C:" all come down to two characters
// with a colon.
bool IsDriveRootOrEmpty(const std::string& path) {
  std::string p = path;
  while (!p.empty() && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  if (p.empty()) return true;
  return p.size() == 2 && p[1] == ':';
}

bool RemoveTree(const std::string& path) {
  if (IsDriveRootOrEmpty(path)) return false;
  std::string p = WithoutBackslash(path);
  if (!IsDir(p)) return !FileExists(p);
  std::wstring w = W(p);
  DWORD firstError = 0;
  RemoveTreeW(w, GetFileAttributesW(w.c_str()), firstError);
  if (!IsDir(p)) return true;
  SetLastError(firstError ? firstError : ERROR_DIR_NOT_EMPTY);
  return false;
}

bool RemoveFile(const std::string& path) { return DeleteFileRetrying(W(path)); }

bool MovePath(const std::string& from, const std::string& to) { return MoveFileRetrying(W(from), W(to), 0); }

// False means that the listing could not start or broke off. A callback that stops early still
// gives true, so a caller that must know keeps its own flag, as CopyFolder does.
bool ForEachFound(const std::wstring& pattern, const std::function<bool(const WIN32_FIND_DATAW&)>& fn,
                  bool dirsOnly) {
  WIN32_FIND_DATAW fd;
  FindHandle f(FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &fd,
                                dirsOnly ? FindExSearchLimitToDirectories : FindExSearchNameMatch, nullptr,
                                FIND_FIRST_EX_LARGE_FETCH));
  if (!f) return false;
  do {
    if (IsDots(fd.cFileName)) continue;
    if (!fn(fd)) return true;
  } while (FindNextFileW(f.get(), &fd));
  return GetLastError() == ERROR_NO_MORE_FILES;
}

bool ForEachEntry(const std::wstring& dir, const std::function<bool(std::wstring_view, DWORD)>& fn) {
  Handle h(CreateFileW(SlashW(dir).c_str(), FILE_LIST_DIRECTORY,
                       FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  // File systems that cannot answer in batches still list through FindNextFile.
  auto byFind = [&] {
    return ForEachFound(SlashW(dir) + L"*", [&](const WIN32_FIND_DATAW& fd) {
      return fn(fd.cFileName, fd.dwFileAttributes);
    });
  };
  if (!h) return byFind();
  std::vector<LONGLONG> buffer(64 * 1024 / sizeof(LONGLONG));  // the entries are 8-byte aligned
  const DWORD size = (DWORD)(buffer.size() * sizeof(LONGLONG));
  for (bool first = true;; first = false) {
    if (!GetFileInformationByHandleEx(h.get(), first ? FileFullDirectoryRestartInfo : FileFullDirectoryInfo,
                                      buffer.data(), size)) {
      DWORD e = GetLastError();
      if (e == ERROR_NO_MORE_FILES || e == ERROR_FILE_NOT_FOUND) return true;  // the end, or nothing there
      return first ? byFind() : false;
    }
    for (const char* at = (const char*)buffer.data();;) {
      auto* info = (const FILE_FULL_DIR_INFO*)at;
      std::wstring_view name(info->FileName, info->FileNameLength / sizeof(wchar_t));
      if (name != L"." && name != L".." && !fn(name, info->FileAttributes)) return true;
      if (!info->NextEntryOffset) break;
      at += info->NextEntryOffset;
    }
  }
}

std::wstring FullPathW(const std::wstring& p) {
  DWORD n = GetFullPathNameW(p.c_str(), 0, nullptr, nullptr);
  if (!n) return p;
  std::wstring out(n, L'\0');
  n = GetFullPathNameW(p.c_str(), n, out.data(), nullptr);
  // The first call counted the terminating null, the second does not. The trimming below stops at
  // three characters to keep a root such as "C:\".
  out.resize(n);
  while (out.size() > 3 && out.back() == L'\\') out.pop_back();
  return out;
}

// Compares the full paths as text, ignoring case; links are not resolved.
bool IsSameOrInside(const std::wstring& child, const std::wstring& parent) {
  std::wstring c = FullPathW(child), p = FullPathW(parent);
  if (c.size() < p.size()) return false;
  if (CompareStringOrdinal(c.c_str(), (int)p.size(), p.c_str(), (int)p.size(), TRUE) != CSTR_EQUAL) return false;
  // The prefix must end at a separator: "C:\ab" starts with "C:\a" but is not inside it. A root
  // parent already ends with its own backslash.
  return c.size() == p.size() || c[p.size()] == L'\\' || p.back() == L'\\';
}

void SetCopyHookForTests(CopyHook hook) { g_copyHook = std::move(hook); }
void SetCopyHookForTests(std::function<void(const std::string&)> hook) {
  if (!hook) return SetCopyHookForTests(nullptr);
  SetCopyHookForTests([hook = std::move(hook)](const std::string& file, const std::function<bool()>&) { hook(file); });
}

bool CopyFolder(const std::string& source, const std::string& target) { return CopyFolder(source, target, {}); }

bool CopyFolder(const std::string& source, const std::string& target, const std::function<bool()>& stop) {
  std::wstring src = W(source), dst = W(target);
  if (src.empty() || dst.empty()) return false;
  const std::function<bool()> never = [] { return false; };
  const std::function<bool()>& stopping = stop ? stop : never;
  if (!IsDirW(src)) {
    if (GetFileAttributesW(src.c_str()) == INVALID_FILE_ATTRIBUTES) return false;
    CallCopyHook(source, stopping);
    return CopyOneFile(src, dst, stop);
  }
  // A target inside the source would be copied into itself without end.
  if (IsSameOrInside(dst, src)) return false;
  if ((Faulted(dst) || !CreateDirectoryW(dst.c_str(), nullptr)) && !IsDirW(dst) && target.size() > 3) return false;
  src = SlashW(src);
  dst = SlashW(dst);

  // Folder phase: every folder below the source, breadth first, created in the target.
  // The files each folder holds are noted on the way for the file phase.
  struct Folder {
    std::wstring rel;
    DWORD attributes;
    std::vector<std::wstring> files;
  };
  std::vector<Folder> folders;
  folders.push_back({L"", GetFileAttributesW(src.c_str()), {}});
  for (size_t i = 0; i < folders.size(); ++i) {
    std::wstring rel = folders[i].rel;
    bool ok = true;
    bool listed = ForEachFound(src + rel + L"*", [&](const WIN32_FIND_DATAW& fd) {
      if (stop && stop()) return ok = false;
      if (!(fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
        folders[i].files.push_back(fd.cFileName);
        return true;
      }
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) return true;  // a link, not part of the save
      std::wstring sub = rel + fd.cFileName + L"\\";
      if ((Faulted(dst + sub) || !CreateDirectoryW((dst + sub).c_str(), nullptr)) && !IsDirW(dst + sub)) {
        ok = false;
        return false;
      }
      folders.push_back({sub, fd.dwFileAttributes, {}});
      return true;
    });
    if (!listed || !ok) return false;  // the source went away, or a folder could not be made
  }

  // File phase.
  for (const Folder& folder : folders) {
    for (const std::wstring& name : folder.files) {
      std::wstring from = src + folder.rel + name;
      if (g_copyHook) CallCopyHook(A(from), stopping);
      if (!CopyOneFile(from, dst + folder.rel + name, stop)) return false;
    }
  }
  // Folders keep their attributes as files do (a hidden folder stays hidden). Set last:
  // a read-only folder would refuse its files on some systems.
  constexpr DWORD kKept = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY |
                          FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
  for (const Folder& folder : folders) {
    if (folder.attributes == INVALID_FILE_ATTRIBUTES || !(folder.attributes & kKept)) continue;
    if (!SetFileAttributesW((dst + folder.rel).c_str(), folder.attributes & (kKept | FILE_ATTRIBUTE_ARCHIVE)))
      return false;
  }
  return !(stop && stop());
}

}  // namespace lk
