/*
 * Win32 helpers for the tests: a file reader that drains the file in small chunks, a path
 * comparison on long names, and a shell folder lookup.
 */
#include "common/test_util.h"

#include <shlobj.h>

#include "base/core/gbk.h"
#include "base/wintext.h"

namespace lk::testutil {

std::string ReadShared(const std::string& path) {
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[256];
  DWORD got = 0;
  while (::ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return out;
}

bool SamePath(const std::wstring& a, const std::wstring& b) {
  auto longForm = [](const std::wstring& p) {
    std::wstring buf(32768, L'\0');
    DWORD n = GetLongPathNameW(p.c_str(), buf.data(), 32768);
    std::wstring r = (n > 0 && n < 32768) ? buf.substr(0, n) : p;
    while (r.size() > 3 && r.back() == L'\\') r.pop_back();
    return r;
  };
  std::wstring la = longForm(a), lb = longForm(b);
  return CompareStringOrdinal(la.c_str(), -1, lb.c_str(), -1, TRUE) == CSTR_EQUAL;
}

std::string DocumentsFolder() {
  wchar_t docs[MAX_PATH] = {};
  SHGetSpecialFolderPathW(nullptr, docs, CSIDL_PERSONAL, FALSE);
  return WithoutBackslash(A(docs));
}

}  // namespace lk::testutil
