#include "base/shell.h"

#include <windows.h>
#include <shellapi.h>

#include <mutex>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/wintext.h"

namespace lk {

namespace {
ProgramStarter g_starter;
std::function<void(const std::string&)> g_opener;
}

void ShellOpen(const std::string& target) {
  if (g_opener) {
    g_opener(target);
    return;
  }
  ShellExecuteW(nullptr, L"open", W(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool OpenFolder(const std::string& folder) {
  // Takes a drive path such as C:\Games or one beginning with two backslashes; C:Games and Games
  // are refused, as they depend on the current directory.
  bool full = (folder.size() >= 3 && folder[1] == ':' && folder[2] == '\\') || folder.rfind("\\\\", 0) == 0;
  if (!full || !IsDir(folder)) return false;
  ShellOpen(folder);
  return true;
}

std::string LongPathForm(const std::string& path) {
  // 248 is the lowest limit (CreateDirectory's); counted in bytes, which is never fewer
  // than the UTF-16 units. Only full paths can take the prefix.
  if (path.size() < 248 || path.compare(0, 4, "\\\\?\\") == 0) return path;
  // A share swaps its two leading backslashes for the prefix: \\srv\data becomes \\?\UNC\srv\data.
  if (path.compare(0, 2, "\\\\") == 0) return "\\\\?\\UNC\\" + path.substr(2);
  if (path.size() > 2 && path[1] == ':' && path[2] == '\\') return "\\\\?\\" + path;
  return path;
}

std::string StartablePath(const std::string& path) {
  if (W(path).size() < MAX_PATH) return path;
  std::wstring lp = W(LongPathForm(path));
  // Without a buffer the call returns the size including the terminator, or 0 on failure; the
  // second call returns the length without it, so the resize drops the spare character.
  DWORD n = GetShortPathNameW(lp.c_str(), nullptr, 0);
  if (!n) return "";
  std::wstring shortPath(n, L'\0');
  n = GetShortPathNameW(lp.c_str(), shortPath.data(), n);
  shortPath.resize(n);
  if (shortPath.compare(0, 8, L"\\\\?\\UNC\\") == 0)
    shortPath = L"\\\\" + shortPath.substr(8);
  else if (shortPath.compare(0, 4, L"\\\\?\\") == 0)
    shortPath = shortPath.substr(4);
  return shortPath.empty() || shortPath.size() >= MAX_PATH ? "" : A(shortPath);
}

namespace {
std::mutex g_cwdLock;

// Wine refuses a short (8.3) form as a full path for CreateProcess but resolves the
// name relative to the current directory: so for a program in a long folder the
// directory is made current for the call.
bool StartFromItsFolder(const std::wstring& exe, std::wstring& cmd, const wchar_t* workFolder, STARTUPINFOW& si,
                        PROCESS_INFORMATION& pi) {
  size_t slash = exe.find_last_of(L'\\');
  if (slash == std::wstring::npos) return false;
  std::wstring folder = exe.substr(0, slash), name = exe.substr(slash + 1);
  std::lock_guard<std::mutex> l(g_cwdLock);
  wchar_t old[MAX_PATH + 1] = {};
  DWORD n = GetCurrentDirectoryW(MAX_PATH + 1, old);
  if (!n || n > MAX_PATH || !SetCurrentDirectoryW(folder.c_str())) return false;
  bool ok = CreateProcessW(name.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, workFolder, &si, &pi);
  SetCurrentDirectoryW(old);
  return ok;
}
}  // namespace

bool StartProgram(const std::string& exePath, unsigned waitIdleMs) { return StartProgramIn(exePath, "", waitIdleMs); }

bool StartProgramIn(const std::string& exePath, const std::string& workFolder, unsigned waitIdleMs) {
  if (g_starter) return g_starter(exePath, waitIdleMs);
  std::string startable = StartablePath(exePath);
  std::string folder = workFolder.empty() ? "" : StartablePath(workFolder);
  if (startable.empty() || (!workFolder.empty() && folder.empty())) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  std::wstring exe = W(startable), cwd = W(folder);
  const wchar_t* cwdArg = cwd.empty() ? nullptr : cwd.c_str();
  std::wstring cmd = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  bool started = CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, cwdArg, &si, &pi);
  if (!started && startable != exePath) started = StartFromItsFolder(exe, cmd, cwdArg, si, pi);
  if (!started) return false;
  Handle process(pi.hProcess), thread(pi.hThread);
  if (waitIdleMs) WaitForInputIdle(process.get(), waitIdleMs);
  return true;
}

void SetProgramStarterForTests(ProgramStarter starter) { g_starter = std::move(starter); }
void SetShellOpenerForTests(std::function<void(const std::string&)> opener) { g_opener = std::move(opener); }

}  // namespace lk
