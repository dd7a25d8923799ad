// Stand-in for WinRAR's rar.exe, used by the tests; never shipped.
//
// Appends its whole command line (UTF-8) and CR LF to rar_calls.txt beside its own
// executable. For "x -y <archive> <destination>" it unpacks <archive>, which is not RAR
// but a text of our own: one file a line, "relative\path=content" (the folders are made).
// A line without "=" names a folder. Exit code 0 when everything was written, else 1.
// Two lines of its own: "!exit N" ends it there with exit code N, "!hang" never ends.

#include <windows.h>
#include <shellapi.h>

#include <cstdlib>
#include <string>

namespace {

std::string Utf8(const std::wstring& w) {
  int n = WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), nullptr, 0, nullptr, nullptr);
  std::string s(n > 0 ? n : 0, '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, w.c_str(), (int)w.size(), s.data(), n, nullptr, nullptr);
  return s;
}

std::wstring Wide(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), nullptr, 0);
  std::wstring w(n > 0 ? n : 0, L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, s.c_str(), (int)s.size(), w.data(), n);
  return w;
}

void Append(const std::wstring& path, const std::string& bytes) {
  HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return;
  DWORD n;
  WriteFile(f, bytes.data(), (DWORD)bytes.size(), &n, nullptr);
  CloseHandle(f);
}

bool ReadAll(const std::wstring& path, std::string& out) {
  HANDLE f = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char buf[4096];
  DWORD n;
  while (ReadFile(f, buf, sizeof buf, &n, nullptr) && n) out.append(buf, n);
  CloseHandle(f);
  return true;
}

bool MakeFolders(const std::wstring& path) {  // every folder of path, path included
  for (size_t i = path.find(L'\\', 3); ; i = path.find(L'\\', i + 1)) {
    std::wstring dir = i == std::wstring::npos ? path : path.substr(0, i);
    if (!CreateDirectoryW(dir.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return false;
    if (i == std::wstring::npos) return true;
  }
}

int Unpack(const std::wstring& archive, const std::wstring& dest) {
  std::string text;
  if (!ReadAll(archive, text) || !MakeFolders(dest)) return 1;
  bool ok = true;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.rfind("!exit ", 0) == 0) return atoi(line.c_str() + 6);
    if (line == "!hang") Sleep(INFINITE);
    size_t eq = line.find('=');
    std::wstring path = dest + L"\\" + Wide(line.substr(0, eq));
    if (eq == std::string::npos) {
      ok = MakeFolders(path) && ok;
      continue;
    }
    size_t slash = path.rfind(L'\\');
    if (!MakeFolders(path.substr(0, slash))) {
      ok = false;
      continue;
    }
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
      ok = false;
      continue;
    }
    std::string content = line.substr(eq + 1);
    DWORD n;
    ok = WriteFile(f, content.data(), (DWORD)content.size(), &n, nullptr) && ok;
    CloseHandle(f);
  }
  return ok ? 0 : 1;
}

}  // namespace

int wmain() {
  wchar_t self[MAX_PATH];
  DWORD len = GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring folder(self, len);
  folder.resize(folder.rfind(L'\\') + 1);
  Append(folder + L"rar_calls.txt", Utf8(GetCommandLineW()) + "\r\n");

  int argc = 0;
  wchar_t** argv = CommandLineToArgvW(GetCommandLineW(), &argc);
  if (!argv || argc != 5 || std::wstring(argv[1]) != L"x" || std::wstring(argv[2]) != L"-y") return 2;
  return Unpack(argv[3], argv[4]);
}
