// Time from process start to the main window being visible, against two peers under the
// same Wine in the same run: a minimal Win32 program that shows one window, and one that
// imports the same DLLs as Larderkeep.exe before it shows an empty window (what Wine's
// loading of those DLLs costs alone).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"

namespace {

// Travels through EnumWindows as its LPARAM: pid and cls say what to look for, found brings the
// match back and stays null without one.
struct Find {
  DWORD pid;
  const wchar_t* cls;
  HWND found;
};

// Returning FALSE ends the enumeration at the first match; TRUE moves on to the next top-level
// window.
BOOL CALLBACK FindVisible(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<Find*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  if (pid == f->pid && IsWindowVisible(h) && lstrcmpW(cls, f->cls) == 0) {
    f->found = h;
    return FALSE;
  }
  return TRUE;
}

// Milliseconds from CreateProcess to a visible window of that class; -1 on failure.
double TimeToWindow(const std::string& exe, const wchar_t* cls) {
  LARGE_INTEGER freq, t0, t1;
  QueryPerformanceFrequency(&freq);
  std::wstring cmd = L"\"" + lk::W(exe) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  QueryPerformanceCounter(&t0);
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return -1;
  Find f{pi.dwProcessId, cls, nullptr};
  for (int i = 0; i < 20000 && !f.found; ++i) {
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&f));
    if (!f.found) Sleep(1);
  }
  QueryPerformanceCounter(&t1);
  if (f.found) PostMessageW(f.found, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  if (!f.found) return -1;
  return 1000.0 * (t1.QuadPart - t0.QuadPart) / freq.QuadPart;
}

// Sorts its own copy. With 7 values it returns index 3, the middle one; an even count gives the
// upper of the two, and the vector must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main() {
  std::string dir, name;
  lk::SplitLast(lk::settings::ExePath(), dir, name);
  std::string data = lk::settings::SpecialFolder() + "Quillfen\\Larderkeep";
  lk::CreateDir(lk::settings::SpecialFolder() + "Quillfen");
  lk::CreateDir(data);
  std::string ini = data + "\\config.ini";
  std::string saved;
  bool had = lk::ReadFileBytes(ini, saved);
  lk::settings::Write(ini, "Config", "GameVersion", "11+");

  // Each round starts the three in a turned order: none always follows the same one.
  struct Program {
    std::string exe;
    const wchar_t* cls;
    std::vector<double> ms;
  } programs[] = {
      {dir + "\\Larderkeep.exe", L"LarderkeepMain", {}},
      {dir + "\\bench_peer_window.exe", L"PeerWindow", {}},
      {dir + "\\bench_peer_dlls.exe", L"PeerDllsWindow", {}},
  };
  const int rounds = 15;
  // Warm the caches once.
  for (Program& p : programs) TimeToWindow(p.exe, p.cls);
  for (int i = 0; i < rounds; ++i) {
    for (int k = 0; k < 3; ++k) {
      Program& p = programs[(i + k) % 3];
      double ms = TimeToWindow(p.exe, p.cls);
      if (ms < 0) {
        std::printf("startup: a window did not appear\n");
        return 1;
      }
      p.ms.push_back(ms);
    }
  }
  if (had) lk::WriteFileAtomic(ini, saved); else lk::RemoveFile(ini);
  double ma = Median(programs[0].ms), mp = Median(programs[1].ms), md = Median(programs[2].ms);
  std::printf("startup: Larderkeep %.1f ms, minimal window program %.1f ms, same-DLL program %.1f ms (median of %d)\n",
              ma, mp, md, rounds);
  std::printf("startup ratio: %.2f (target <= 1.5)\n", ma / mp);
  std::printf("startup ratio to the same-DLL peer: %.2f (target <= 1.25)\n", ma / md);
  return 0;
}
