// wait_window CLASS [CLASS...] [--timeout MS]: waits until a visible top-level window of
// one of the classes exists. Exit code 0 when one showed, 1 on time-out. Used by the run
// script, which must not guess how long the program takes to show its first window.
#include <windows.h>

#include <cwchar>
#include <vector>

int wmain(int argc, wchar_t** argv) {
  std::vector<const wchar_t*> classes;
  DWORD timeout = 30000;
  for (int i = 1; i < argc; ++i) {
    if (wcscmp(argv[i], L"--timeout") == 0 && i + 1 < argc)
      timeout = (DWORD)_wtoi(argv[++i]);
    else
      classes.push_back(argv[i]);
  }
  DWORD start = GetTickCount();
  for (;;) {
    for (const wchar_t* cls : classes) {
      HWND w = FindWindowW(cls, nullptr);
      if (w && IsWindowVisible(w)) return 0;
    }
    if (GetTickCount() - start >= timeout) return 1;
    Sleep(50);
  }
}
