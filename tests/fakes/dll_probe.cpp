// Loads winmm.dll the way the program does, from a folder a test may have planted a DLL
// of that name in. dll_probe plain | delay | hook-only | default | windows7; exit code 0
// when winmm's timeGetTime answered.
#include <windows.h>
#include <mmsystem.h>

#include <string>

#include "base/dll_search.h"

int wmain(int argc, wchar_t** argv) {
  std::wstring mode = argc > 1 ? argv[1] : L"";
  if (mode == L"plain") {  // what any program gets: the DLL beside it is found first
    return LoadLibraryW(L"winmm.dll") ? 0 : 2;
  }
  if (mode == L"default") {  // a later load by name, after the start-up call
    lk::UseSystemDllsOnly();
    return LoadLibraryW(L"winmm.dll") ? 0 : 2;
  }
  if (mode == L"windows7") {  // no search flags: the system folder's full path
    lk::LoadAsOnWindows7ForTests();
    lk::UseSystemDllsOnly();
  } else if (mode == L"delay") {
    lk::UseSystemDllsOnly();
  } else if (mode != L"hook-only") {  // hook-only: the start-up call not made
    return 3;
  }
  timeGetTime();  // the first call loads winmm through the delay-load helper
  return 0;
}
