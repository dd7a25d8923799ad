#pragma once
// Finding and acting on processes and their windows by executable name.
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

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
// Opens the process with only the rights the caller needs (PROCESS_SUSPEND_RESUME,
// PROCESS_TERMINATE, PROCESS_QUERY_LIMITED_INFORMATION); nullptr when refused, with the
// system's error in *error (ERROR_ACCESS_DENIED: the process has higher rights than this
// program, e.g. it runs as administrator).
HANDLE OpenWithRights(DWORD pid, DWORD rights, DWORD* error = nullptr);
// Tests: answers instead of the system; a non-zero error makes the open fail with it.
void SetOpenProcessFailureForTests(std::function<DWORD(DWORD pid, DWORD rights)> failure);
// Suspends or resumes every thread of the process at once (native entry points). On
// failure *error says why (ERROR_ACCESS_DENIED when the process may not be touched).
bool SuspendOrResume(DWORD pid, bool resume, DWORD* error = nullptr);
// Ends the game's process by name. A window titled with the name is used only when its
// process really runs that executable; otherwise the process list decides. On failure
// *error is ERROR_NOT_FOUND when no such process runs, else the system's reason.
bool EndByName(const std::string& exeName, DWORD* error = nullptr);

// One process of the system's list: its id and executable file name.
struct ProcessEntry {
  DWORD pid;
  std::wstring exeName;
};
// The system's process list (id 0 left out); empty when it cannot be read.
std::vector<ProcessEntry> ProcessList();

// Calls fn(pid, exeName) for every process in the system's list (id 0 skipped) until
// fn returns false.
template <class Fn>
void ForEachProcess(Fn fn);

}  // namespace lk::proc

#include "base/wintext.h"

template <class Fn>
void lk::proc::ForEachProcess(Fn fn) {
  for (const ProcessEntry& p : ProcessList())
    if (!fn(p.pid, lk::A(p.exeName))) break;
}
