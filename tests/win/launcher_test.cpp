// The launcher against the fake game, as real processes: copies of both are
// put into fresh folders whose names hold characters whose GBK form ends in
// the byte 0x5C, and the launcher is started from a different folder.
//
// Built files are found beside this test executable: Larderkeep_DSLauncher.exe
// next to it, the fake game in fakes\dontstarve_steam.exe.

#include "common/test_util.h"
#include <windows.h>
#include <tlhelp32.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lk::testutil::SamePath;

constexpr DWORD kPatienceMs = 15000;  // a ceiling for "eventually", not a speed limit

std::wstring ModuleFolder() {
  std::wstring buf(MAX_PATH, L'\0');
  for (;;) {
    DWORD n = GetModuleFileNameW(nullptr, buf.data(), static_cast<DWORD>(buf.size()));
    if (n == 0) return {};
    if (n < buf.size()) {
      buf.resize(n);
      break;
    }
    buf.resize(buf.size() * 2);
  }
  return buf.substr(0, buf.find_last_of(L'\\'));
}

std::wstring LauncherImage() { return ModuleFolder() + L"\\Larderkeep_DSLauncher.exe"; }
std::wstring FakeGameImage() { return ModuleFolder() + L"\\fakes\\dontstarve_steam.exe"; }

bool Exists(const std::wstring& path) {
  return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string Narrow(const std::wstring& w) {
  if (w.empty()) return {};
  int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0,
                              nullptr, nullptr);
  std::string s(n, '\0');
  WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), s.data(), n, nullptr,
                      nullptr);
  return s;
}

std::wstring Widen(const std::string& s) {
  if (s.empty()) return {};
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), static_cast<int>(s.size()), w.data(), n);
  return w;
}

// Whole file as bytes; empty when missing. Opened with full sharing since the
// fake game may still be writing beside it.
std::string ReadBytes(const std::wstring& path) {
  HANDLE h = CreateFileW(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) return {};
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(h, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(h);
  return out;
}

bool WaitForFile(const std::wstring& path) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += 20) {
    if (Exists(path)) return true;
    Sleep(20);
  }
  return Exists(path);
}

void RemoveTree(const std::wstring& dir) {
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW((dir + L"\\*").c_str(), &fd);
  if (f != INVALID_HANDLE_VALUE) {
    do {
      std::wstring name = fd.cFileName;
      if (name == L"." || name == L"..") continue;
      std::wstring p = dir + L"\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(p);
      } else {
        SetFileAttributesW(p.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(p.c_str());
      }
    } while (FindNextFileW(f, &fd));
    FindClose(f);
  }
  RemoveDirectoryW(dir.c_str());
}

// Processes named dontstarve_steam.exe whose parent is the given process.
std::vector<DWORD> GameChildrenOf(DWORD parent) {
  std::vector<DWORD> out;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return out;
  PROCESSENTRY32W pe{};
  pe.dwSize = sizeof pe;
  for (BOOL ok = Process32FirstW(snap, &pe); ok; ok = Process32NextW(snap, &pe)) {
    if (pe.th32ParentProcessID == parent &&
        CompareStringOrdinal(pe.szExeFile, -1, L"dontstarve_steam.exe", -1, TRUE) == CSTR_EQUAL)
      out.push_back(pe.th32ProcessID);
  }
  CloseHandle(snap);
  return out;
}

void KillProcess(DWORD pid) {
  if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
    TerminateProcess(h, 0);
    WaitForSingleObject(h, kPatienceMs);
    CloseHandle(h);
  }
}

// Which processes had a visible top-level window while we watched. Sampled
// every few milliseconds: the launcher's window lives at least as long as the
// game takes to become idle, so a shown launcher window would be caught.
// (Wine does not deliver cross-process EVENT_OBJECT_SHOW hooks.)
class ShowWatch {
 public:
  // Samples until the process ends; false if it is still running at the ceiling.
  bool UntilEnded(HANDLE process) {
    ULONGLONG until = GetTickCount64() + kPatienceMs;
    do {
      Sample();
      if (WaitForSingleObject(process, 2) == WAIT_OBJECT_0) return true;
    } while (GetTickCount64() < until);
    return false;
  }

  // Samples until a visible window of pid was seen, or the ceiling.
  bool UntilSeen(DWORD pid) {
    ULONGLONG until = GetTickCount64() + kPatienceMs;
    while (!Saw(pid) && GetTickCount64() < until) {
      Sleep(10);
      Sample();
    }
    return Saw(pid);
  }

  bool Saw(DWORD pid) const {
    for (DWORD p : pids_)
      if (p == pid) return true;
    return false;
  }

 private:
  void Sample() {
    EnumWindows(
        [](HWND hwnd, LPARAM self) -> BOOL {
          if (IsWindowVisible(hwnd)) {
            DWORD pid = 0;
            GetWindowThreadProcessId(hwnd, &pid);
            auto* watch = reinterpret_cast<ShowWatch*>(self);
            if (!watch->Saw(pid)) watch->pids_.push_back(pid);
          }
          return TRUE;
        },
        reinterpret_cast<LPARAM>(this));
  }

  std::vector<DWORD> pids_;
};

class LauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Exists(LauncherImage())) << Narrow(LauncherImage());
    ASSERT_TRUE(Exists(FakeGameImage())) << Narrow(FakeGameImage());
    wchar_t tmp[MAX_PATH + 1];
    DWORD n = GetTempPathW(MAX_PATH + 1, tmp);
    ASSERT_GT(n, 0u);
    static int serial = 0;
    // 乗 and 淺 end in the byte 0x5C in GBK: code that treats such a path as
    // narrow text and looks for the byte '\\' (splitting, "ends with a
    // backslash") goes wrong on them.
    root_ = std::wstring(tmp, n) + L"lk launcher 乗淺 " + std::to_wstring(GetCurrentProcessId()) +
            L"-" + std::to_wstring(++serial);
    ASSERT_TRUE(CreateDirectoryW(root_.c_str(), nullptr)) << GetLastError();
    elsewhere_ = root_ + L"\\elsewhere";
    ASSERT_TRUE(CreateDirectoryW(elsewhere_.c_str(), nullptr));
    // A decoy game in the launcher's starting directory: it must never be the one started.
    ASSERT_TRUE(CopyFileW(FakeGameImage().c_str(),
                          (elsewhere_ + L"\\dontstarve_steam.exe").c_str(), FALSE));
  }

  void TearDown() override {
    for (DWORD pid : started_) KillProcess(pid);
    if (!root_.empty()) {
      for (int i = 0; i < 50 && Exists(root_); ++i) {
        RemoveTree(root_);
        if (Exists(root_)) Sleep(100);
      }
      EXPECT_FALSE(Exists(root_)) << "left behind: " << Narrow(root_);
    }
  }

  // Makes <root>\<relative> holding a copy of the launcher (and of the game).
  std::wstring MakeBinFolder(const std::wstring& relative, bool withGame) {
    std::wstring dir = root_;
    size_t start = 0;
    for (;;) {
      size_t cut = relative.find(L'\\', start);
      dir += L"\\" + relative.substr(start, cut - start);
      CreateDirectoryW(dir.c_str(), nullptr);
      if (cut == std::wstring::npos) break;
      start = cut + 1;
    }
    EXPECT_TRUE(CopyFileW(LauncherImage().c_str(), (dir + L"\\Larderkeep_DSLauncher.exe").c_str(),
                          FALSE));
    if (withGame) {
      EXPECT_TRUE(CopyFileW(FakeGameImage().c_str(), (dir + L"\\dontstarve_steam.exe").c_str(),
                            FALSE));
    }
    return dir;
  }

  // Runs the launcher the way the program does (its path alone as the command
  // line, shown normally) but from the decoy folder, and waits for it to end.
  // Returns the launcher's process id; exitCode and the show watch are filled.
  DWORD RunLauncher(const std::wstring& binDir, ShowWatch& watch, DWORD& exitCode) {
    std::wstring exe = binDir + L"\\Larderkeep_DSLauncher.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESHOWWINDOW;
    si.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        elsewhere_.c_str(), &si, &pi)) {
      ADD_FAILURE() << "launcher did not start: " << GetLastError();
      return 0;
    }
    bool ended = watch.UntilEnded(pi.hProcess);
    EXPECT_TRUE(ended) << "the launcher did not end by itself";
    if (!ended) TerminateProcess(pi.hProcess, 1);
    WaitForSingleObject(pi.hProcess, kPatienceMs);
    exitCode = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &exitCode);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    for (DWORD child : GameChildrenOf(pi.dwProcessId)) Track(child);
    return pi.dwProcessId;
  }

  // Processes to end in TearDown.
  void Track(DWORD pid) {
    for (DWORD p : started_)
      if (p == pid) return;
    started_.push_back(pid);
  }

  std::wstring root_;
  std::wstring elsewhere_;
  std::vector<DWORD> started_;
};

TEST_F(LauncherTest, StartsTheGameInItsOwnFolderAndEnds) {
  const std::wstring layouts[] = {
      L"乗淺 bin",                        // trail bytes 0x5C and a blank
      L"Don't Starve\\游戏\\bin",         // nested, apostrophe, plain GBK
      L"榎 饥荒\\乗\\淺\\bin",             // several 0x5C-trail folders in a row
      L"游戏\\乗淺",                       // own folder's name ends in a 0x5C byte
  };
  for (const std::wstring& layout : layouts) {
    SCOPED_TRACE(Narrow(layout));
    std::wstring bin = MakeBinFolder(layout, true);

    ShowWatch watch;
    DWORD exitCode = 0;
    DWORD launcherPid = RunLauncher(bin, watch, exitCode);
    ASSERT_NE(launcherPid, 0u);

    ASSERT_TRUE(WaitForFile(bin + L"\\fake_cwd.txt")) << "the game in the bin folder never ran";
    ASSERT_TRUE(WaitForFile(bin + L"\\fake_pid.txt"));  // written just after the working folder
    DWORD gamePid = std::stoul(ReadBytes(bin + L"\\fake_pid.txt"));
    Track(gamePid);

    // The game ran with the launcher's folder as working directory, not the
    // folder the launcher itself was started from.
    std::wstring gameCwd = Widen(ReadBytes(bin + L"\\fake_cwd.txt"));
    EXPECT_TRUE(SamePath(gameCwd, bin)) << "game cwd: " << Narrow(gameCwd);

    // Exactly this game was started, by the launcher, and not the decoy.
    std::vector<DWORD> children = GameChildrenOf(launcherPid);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0], gamePid);
    EXPECT_FALSE(Exists(elsewhere_ + L"\\fake_cwd.txt"));

    // The launcher ended by itself, cleanly, without ever showing its window.
    // The game's own window shows that the watch does see windows appear.
    EXPECT_EQ(exitCode, 0u);
    EXPECT_TRUE(watch.UntilSeen(gamePid)) << "the game's window never showed";
    EXPECT_FALSE(watch.Saw(launcherPid)) << "the launcher showed a window";
    EXPECT_EQ(FindWindowW(nullptr, L"Larderkeep_DSLauncher"), nullptr);
  }
}

TEST_F(LauncherTest, MissingGameEndsQuietly) {
  std::wstring bin = MakeBinFolder(L"乗淺 bin", false);

  ShowWatch watch;
  DWORD exitCode = 1;
  DWORD launcherPid = RunLauncher(bin, watch, exitCode);
  ASSERT_NE(launcherPid, 0u);

  // Ending at all means no message box held it; nothing else was started in
  // place of the missing game (the decoy sits in its working directory).
  EXPECT_EQ(exitCode, 0u);
  EXPECT_TRUE(GameChildrenOf(launcherPid).empty());
  EXPECT_FALSE(watch.Saw(launcherPid)) << "the launcher showed a window";
  EXPECT_EQ(FindWindowW(nullptr, L"Larderkeep_DSLauncher"), nullptr);
}

// The stand-in game itself: what the process-control tests rely on.
class FakeGameTest : public LauncherTest {
 protected:
  // Starts a copy of the fake game in <root>\乗淺 game from the decoy folder.
  DWORD StartFake(const std::wstring& args) {
    dir_ = root_ + L"\\乗淺 game";
    CreateDirectoryW(dir_.c_str(), nullptr);
    std::wstring exe = dir_ + L"\\dontstarve_steam.exe";
    EXPECT_TRUE(CopyFileW(FakeGameImage().c_str(), exe.c_str(), FALSE));
    std::wstring cmd = L"\"" + exe + L"\" " + args;
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        elsewhere_.c_str(), &si, &pi)) {
      ADD_FAILURE() << "fake game did not start: " << GetLastError();
      return 0;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    Track(pi.dwProcessId);
    EXPECT_TRUE(WaitForFile(dir_ + L"\\fake_cwd.txt"));
    return pi.dwProcessId;
  }

  // The game windows of pid (Wine adds hidden IME windows): {handle, visible}.
  static std::vector<std::pair<HWND, bool>> WindowsOf(DWORD pid) {
    struct Ctx {
      DWORD pid;
      std::vector<std::pair<HWND, bool>> found;
    } ctx{pid, {}};
    EnumWindows(
        [](HWND hwnd, LPARAM p) -> BOOL {
          auto* c = reinterpret_cast<Ctx*>(p);
          DWORD owner = 0;
          GetWindowThreadProcessId(hwnd, &owner);
          wchar_t cls[64] = {};
          GetClassNameW(hwnd, cls, 64);
          if (owner == c->pid && std::wstring(cls) == L"LarderkeepFakeGame")
            c->found.emplace_back(hwnd, IsWindowVisible(hwnd) != FALSE);
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return ctx.found;
  }

  // The fake game rewrites its files while they are read: an empty or partial read is 0.
  static unsigned long Number(const std::string& s) {
    if (s.empty() || s.find_first_not_of("0123456789\r\n") != std::string::npos) return 0;
    return std::strtoul(s.c_str(), nullptr, 10);
  }

  unsigned long NumberIn(const wchar_t* file) {
    unsigned long n = 0;
    for (DWORD waited = 0; waited < kPatienceMs && !(n = Number(ReadBytes(dir_ + file))); waited += 20) Sleep(20);
    return n;
  }

  unsigned long Heartbeat() { return Number(ReadBytes(dir_ + L"\\fake_heartbeat.txt")); }

  bool WaitForHeartbeatAbove(unsigned long value) {
    for (DWORD waited = 0; waited < kPatienceMs; waited += 20) {
      if (Heartbeat() > value) return true;
      Sleep(20);
    }
    return false;
  }

  std::wstring dir_;
};

TEST_F(FakeGameTest, RecordsBesideItselfStopsWhenSuspendedAndLogsInput) {
  DWORD pid = StartFake(L"");
  ASSERT_NE(pid, 0u);
  EXPECT_EQ(NumberIn(L"\\fake_pid.txt"), pid);
  EXPECT_TRUE(SamePath(Widen(ReadBytes(dir_ + L"\\fake_cwd.txt")), elsewhere_));
  EXPECT_FALSE(Exists(elsewhere_ + L"\\fake_cwd.txt"));

  auto windows = WindowsOf(pid);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_TRUE(windows[0].second);
  wchar_t title[64] = {};
  GetWindowTextW(windows[0].first, title, 64);
  EXPECT_STREQ(title, L"Don't Starve");

  // Suspended from outside the way the program pauses the game: the
  // heartbeat thread stops with the rest of the process.
  using NtProc = LONG(NTAPI*)(HANDLE);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto suspend = reinterpret_cast<NtProc>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSuspendProcess")));
  auto resume = reinterpret_cast<NtProc>(
      reinterpret_cast<void*>(GetProcAddress(ntdll, "NtResumeProcess")));
  ASSERT_TRUE(suspend && resume);
  ASSERT_TRUE(WaitForHeartbeatAbove(Heartbeat()));
  HANDLE h = OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, pid);
  ASSERT_NE(h, nullptr);
  ASSERT_EQ(suspend(h), 0);
  Sleep(200);
  unsigned long frozen = Heartbeat();
  Sleep(500);
  EXPECT_EQ(Heartbeat(), frozen);
  ASSERT_EQ(resume(h), 0);
  CloseHandle(h);
  EXPECT_TRUE(WaitForHeartbeatAbove(frozen));

  // Input posted from another process lands in the log, one line each.
  HWND w = windows[0].first;
  PostMessageW(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(12, 34));
  PostMessageW(w, WM_LBUTTONUP, 0, MAKELPARAM(12, 34));
  PostMessageW(w, WM_KEYDOWN, VK_F5, 0);
  PostMessageW(w, WM_CHAR, L'x', 0);
  const std::string expected = "start " + std::to_string(pid) +
                               "\r\nWM_LBUTTONDOWN 12 34\r\nWM_LBUTTONUP 12 34\r\n"
                               "WM_KEYDOWN 116\r\nWM_CHAR 120\r\n";
  std::string log;
  for (DWORD waited = 0; waited < kPatienceMs && log != expected; waited += 20) {
    Sleep(20);
    log = ReadBytes(dir_ + L"\\fake_input.log");
  }
  EXPECT_EQ(log, expected);
}

TEST_F(FakeGameTest, NoWindowOptionKeepsItsWindowHidden) {
  DWORD pid = StartFake(L"--no-window --title \"Hidden game\"");
  ASSERT_NE(pid, 0u);
  auto windows = WindowsOf(pid);
  ASSERT_EQ(windows.size(), 1u);
  EXPECT_FALSE(windows[0].second);
  wchar_t title[64] = {};
  GetWindowTextW(windows[0].first, title, 64);
  EXPECT_STREQ(title, L"Hidden game");
}

}  // namespace
