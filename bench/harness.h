#pragma once
// What the benchmarks share: starting programs, finding their windows, the clock, the
// program's settings file and CPU time of processes (Wine's own server included).
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"

namespace bench {

inline double NowMs() {
  static LARGE_INTEGER freq = [] {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return f;
  }();
  LARGE_INTEGER t;
  QueryPerformanceCounter(&t);
  return 1000.0 * (double)t.QuadPart / (double)freq.QuadPart;
}

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Folder of the benchmark executables (build/win).
inline std::string OwnFolder() {
  std::string dir, name;
  lk::SplitLast(lk::settings::ExePath(), dir, name);
  return dir;
}

// A started program; ended (if it still runs) when this goes.
struct Proc {
  PROCESS_INFORMATION pi{};
  Proc() = default;
  Proc(const Proc&) = delete;
  Proc& operator=(const Proc&) = delete;
  ~Proc() { End(); }
  bool Start(const std::string& exe, const std::string& args = "", const std::string& cwd = "") {
    std::wstring cmd = L"\"" + lk::W(exe) + L"\"" + (args.empty() ? L"" : L" " + lk::W(args));
    STARTUPINFOW si{};
    si.cb = sizeof si;
    std::wstring dir = lk::W(cwd);
    return CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          cwd.empty() ? nullptr : dir.c_str(), &si, &pi) != 0;
  }
  // Asks the window to close, waits, then ends the process if it is still there.
  void End(HWND window = nullptr) {
    if (!pi.hProcess) return;
    if (window) PostMessageW(window, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, window ? 10000 : 0) != WAIT_OBJECT_0) {
      TerminateProcess(pi.hProcess, 1);
      WaitForSingleObject(pi.hProcess, 10000);
    }
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    pi = {};
  }
};

struct FindCtx {
  DWORD pid;
  const wchar_t* cls;  // nullptr: any class
  HWND found;
};
inline BOOL CALLBACK FindVisible(HWND h, LPARAM lp) {
  auto* f = reinterpret_cast<FindCtx*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  if (pid != f->pid || !IsWindowVisible(h)) return TRUE;
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  if (f->cls && lstrcmpW(cls, f->cls) != 0) return TRUE;
  f->found = h;
  return FALSE;
}
// A visible top-level window of the process (of that class when given), polled every ms.
inline HWND WaitWindow(DWORD pid, const wchar_t* cls, DWORD timeoutMs = 20000) {
  FindCtx f{pid, cls, nullptr};
  double until = NowMs() + timeoutMs;
  while (!f.found && NowMs() < until) {
    EnumWindows(FindVisible, reinterpret_cast<LPARAM>(&f));
    if (!f.found) Sleep(1);
  }
  return f.found;
}

// Starts Larderkeep.exe beside the benchmark; its visible main window, nullptr when none.
inline HWND StartProgram(Proc& p) {
  if (!p.Start(OwnFolder() + "\\Larderkeep.exe")) return nullptr;
  return WaitWindow(p.pi.dwProcessId, L"LarderkeepMain");
}

// The program's settings file in this prefix; Restore() puts back what was there.
struct Config {
  std::string ini, saved;
  bool had = false;
  Config() {
    std::string data = lk::settings::SpecialFolder() + "Quillfen\\Larderkeep";
    lk::CreateDir(lk::settings::SpecialFolder() + "Quillfen");
    lk::CreateDir(data);
    ini = data + "\\config.ini";
    had = lk::ReadFileBytes(ini, saved);
  }
  void Set(const char* key, const std::string& value) { lk::settings::Write(ini, "Config", key, value); }
  ~Config() {
    if (had) lk::WriteFileAtomic(ini, saved);
    else lk::RemoveFile(ini);
  }
};

// A copy of the fake game in a folder of its own (its records are written beside it).
struct FakeGame {
  std::string folder;
  Proc proc;
  HWND window = nullptr;
  bool Start(const std::string& name, const std::string& exeName = "dontstarve_steam.exe") {
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    folder = lk::A(tmp) + name + std::to_string(GetCurrentProcessId());
    lk::RemoveTree(folder);
    lk::CreateDir(folder);
    std::string exe = folder + "\\" + exeName;
    if (!CopyFileW(lk::W(OwnFolder() + "\\fakes\\dontstarve_steam.exe").c_str(), lk::W(exe).c_str(), FALSE))
      return false;
    if (!proc.Start(exe, "", folder)) return false;
    window = WaitWindow(proc.pi.dwProcessId, nullptr);
    return window != nullptr;
  }
  std::string Input() const {
    std::string s;
    HANDLE h = CreateFileW(lk::W(folder + "\\fake_input.log").c_str(), GENERIC_READ,
                           FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return s;
    char buf[65536];
    DWORD n = 0;
    while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
    CloseHandle(h);
    return s;
  }
  ~FakeGame() {
    proc.End(window);
    lk::RemoveTree(folder);
  }
};

inline void Key(int vk, bool down) {
  INPUT in{};
  in.type = INPUT_KEYBOARD;
  in.ki.wVk = (WORD)vk;
  in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
  SendInput(1, &in, sizeof in);
}

inline int Count(const std::string& text, const std::string& what) {
  int n = 0;
  for (size_t at = 0; (at = text.find(what, at)) != std::string::npos; ++at) ++n;
  return n;
}

// Brings a window to the front and waits until it is there.
inline bool ToFront(HWND w) {
  for (int i = 0; i < 200; ++i) {
    if (GetForegroundWindow() == w) return true;
    SetForegroundWindow(w);
    Sleep(10);
  }
  return GetForegroundWindow() == w;
}

// A file of the host system seen through Wine's drive of the root (Z:).
inline std::string ReadHostFile(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  std::string s;
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return s;
  char buf[4096];
  DWORD n = 0;
  while (ReadFile(h, buf, sizeof buf, &n, nullptr) && n) s.append(buf, n);
  CloseHandle(h);
  return s;
}

// The first host process of this prefix (its environment names our prefix) whose command
// line passes the test, 0 when there is none. Wine's processes show their Windows command
// line to the host.
template <class Test>
int HostPid(Test test) {
  char prefix[1024] = {};
  if (!GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix)) return 0;
  std::string want = std::string("WINEPREFIX=") + prefix;
  WIN32_FIND_DATAA fd;
  HANDLE f = FindFirstFileA("Z:\\proc\\*", &fd);
  if (f == INVALID_HANDLE_VALUE) return 0;
  int found = 0;
  do {
    if (fd.cFileName[0] < '1' || fd.cFileName[0] > '9') continue;
    std::string dir = std::string("/proc/") + fd.cFileName;
    std::string cmd = ReadHostFile(dir + "/cmdline");
    if (!test(cmd.substr(0, cmd.find('\0')))) continue;
    std::string env = ReadHostFile(dir + "/environ");
    for (size_t at = 0; at < env.size();) {
      size_t end = env.find('\0', at);
      if (end == std::string::npos) end = env.size();
      if (env.compare(at, end - at, want) == 0) found = std::atoi(fd.cFileName);
      at = end + 1;
    }
  } while (!found && FindNextFileA(f, &fd));
  FindClose(f);
  return found;
}

// This prefix's wineserver.
inline int WineserverPid() {
  return HostPid([](const std::string& arg0) { return arg0.find("wineserver") != std::string::npos; });
}

// The host process of a Windows program of this prefix, by its file name.
inline int HostPidOfProgram(const std::string& exeName) {
  return HostPid([&](const std::string& arg0) {
    std::string tail = "\\" + exeName;
    return arg0.size() >= tail.size() && lstrcmpiA(arg0.c_str() + arg0.size() - tail.size(), tail.c_str()) == 0;
  });
}

// User plus system time of a host process so far, in ms (clock ticks of 10 ms).
inline double HostCpuMs(int pid) {
  std::string stat = ReadHostFile("/proc/" + std::to_string(pid) + "/stat");
  size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  // Fields after the name: state is the 3rd field, utime the 14th, stime the 15th.
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < stat.size() && fields.size() < 13) {
    size_t sp = stat.find(' ', at);
    if (sp == std::string::npos) sp = stat.size();
    fields.push_back(stat.substr(at, sp - at));
    at = sp + 1;
  }
  if (fields.size() < 13) return 0;
  return (std::atof(fields[11].c_str()) + std::atof(fields[12].c_str())) * 10.0;
}

}  // namespace bench
