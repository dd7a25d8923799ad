#pragma once
// Where DLLs come from. Windows looks for a DLL named without a path beside the program
// first: a DLL of a system name that lies beside it (say in Downloads) would be loaded in
// place of the system's. System DLLs therefore come from the system folder only, and the
// program's own DLL by its full path.
#include <windows.h>

#include <string>

namespace lk {

// First thing at start: every later load by name (the system's own included) searches the
// system folder only, where Windows offers it (7 SP1 with KB2533623 and later; looked up
// at run time). The delay-loaded DLLs come from the system folder whether or not it does.
void UseSystemDllsOnly();
// A system DLL by file name, from the system folder only; nullptr when it is not there.
HMODULE LoadSystemDll(const char* name);
// A DLL by its full path; what it imports in turn comes from the system folder.
HMODULE LoadDllAt(const std::wstring& path);

// Tests: behave as on Windows 7 without KB2533623 (no search flags, no default set).
void LoadAsOnWindows7ForTests();

}  // namespace lk
