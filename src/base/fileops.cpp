#include "base/fileops.h"

#include <windows.h>

#include <algorithm>

#include "base/core/gbk.h"
#include "base/wintext.h"

namespace lk {

bool FileExists(const std::string& path) {
  if (path.empty()) return false;
  DWORD a = GetFileAttributesW(W(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDir(const std::string& path) {
  if (path.empty()) return false;
  DWORD a = GetFileAttributesW(W(path).c_str());
  return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool ReadFileBytes(const std::string& path, std::string& out) {
  out.clear();
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size{};
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < (1LL << 31);
  if (ok) {
    out.resize((size_t)size.QuadPart);
    size_t done = 0;
    while (ok && done < out.size()) {
      DWORD got = 0;
      DWORD want = (DWORD)std::min<size_t>(out.size() - done, 1 << 24);
      ok = ReadFile(h, out.data() + done, want, &got, nullptr) && got > 0;
      done += got;
    }
  }
  CloseHandle(h);
  if (!ok) out.clear();
  return ok;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes) {
  std::wstring target = W(path);
  std::wstring tmp = target + L".lktmp";
  HANDLE h = CreateFileW(tmp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < bytes.size()) {
    DWORD put = 0;
    DWORD want = (DWORD)std::min<size_t>(bytes.size() - done, 1 << 24);
    ok = WriteFile(h, bytes.data() + done, want, &put, nullptr) && put == want;
    done += put;
  }
  ok = FlushFileBuffers(h) && ok;
  CloseHandle(h);
  if (ok) ok = MoveFileExW(tmp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileW(tmp.c_str());
  return ok;
}

bool CreateDir(const std::string& path) { return CreateDirectoryW(W(path).c_str(), nullptr) != 0; }

bool IsDriveRootOrEmpty(const std::string& path) {
  std::string p = path;
  while (!p.empty() && (p.back() == '\\' || p.back() == '/')) p.pop_back();
  if (p.empty()) return true;
  return p.size() == 2 && p[1] == ':';
}

static void RemoveTreeW(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring full = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
          RemoveDirectoryW(full.c_str());  // a link: remove it, never what it points to
        } else {
          RemoveTreeW(full);
        }
      } else {
        if (fd.dwFileAttributes & FILE_ATTRIBUTE_READONLY)
          SetFileAttributesW(full.c_str(), fd.dwFileAttributes & ~FILE_ATTRIBUTE_READONLY);
        DeleteFileW(full.c_str());
      }
    } while (FindNextFileW(f, &fd));
    FindClose(f);
  }
  RemoveDirectoryW(dir.c_str());
}

bool RemoveTree(const std::string& path) {
  if (IsDriveRootOrEmpty(path)) return false;
  std::string p = WithoutBackslash(path);
  if (!IsDir(p)) return !FileExists(p);
  RemoveTreeW(W(p));
  return !IsDir(p);
}

bool RemoveFile(const std::string& path) { return DeleteFileW(W(path).c_str()) != 0; }

bool MovePath(const std::string& from, const std::string& to) {
  return MoveFileExW(W(from).c_str(), W(to).c_str(), 0) != 0;
}

}  // namespace lk
