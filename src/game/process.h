#pragma once
// Finding and acting on processes and their windows by executable name.
#include <windows.h>

#include <string>

namespace lk::proc {

inline constexpr const char* kGameExe = "dontstarve_steam.exe";

// Executable names compare without regard to ASCII case.
bool Exists(const std::string& exeName);
DWORD IdOf(const std::string& exeName);  // first match in the process list, 0 when none
// Executable file name of a process, "" when unknown.
std::string ExeNameOf(DWORD pid);
// First visible top-level window, in the system's top-level order, owned by a process
// with that executable name; nullptr when none.
HWND FindWindowOf(const std::string& exeName);
// Suspends or resumes every thread of the process at once (native entry points).
bool SuspendOrResume(DWORD pid, bool resume);
// Ends the game's process by name. A window titled with the name is used only when its
// process really runs that executable; otherwise the process list decides.
bool EndByName(const std::string& exeName);

// Calls fn(pid, exeName) for every process in the system's list (id 0 skipped).
template <class Fn>
void ForEachProcess(Fn fn);

}  // namespace lk::proc

#include <tlhelp32.h>

#include "base/handles.h"
#include "base/wintext.h"

template <class Fn>
void lk::proc::ForEachProcess(Fn fn) {
  lk::Handle snap(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (!snap) return;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap.get(), &pe); ok; ok = Process32NextW(snap.get(), &pe)) {
    if (pe.th32ProcessID == 0) continue;
    if (!fn(pe.th32ProcessID, lk::A(pe.szExeFile))) break;
  }
}
