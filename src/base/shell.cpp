#include "base/shell.h"

#include <windows.h>
#include <shellapi.h>

#include "base/handles.h"
#include "base/wintext.h"

namespace lk {

namespace {
ProgramStarter g_starter;
}

void ShellOpen(const std::string& target) {
  ShellExecuteW(nullptr, L"open", W(target).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
}

bool StartProgram(const std::string& exePath, unsigned waitIdleMs) {
  if (g_starter) return g_starter(exePath, waitIdleMs);
  std::wstring cmd = L"\"" + W(exePath) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  si.dwFlags = STARTF_USESHOWWINDOW;
  si.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
    return false;
  Handle process(pi.hProcess), thread(pi.hThread);
  if (waitIdleMs) WaitForInputIdle(process.get(), waitIdleMs);
  return true;
}

void SetProgramStarterForTests(ProgramStarter starter) { g_starter = std::move(starter); }

}  // namespace lk
