#pragma once
// The game subsystem's tests against the fake game, as real processes: a game root whose
// name holds a character with the GBK trail byte 0x5C, the fake game in its bin folder.
#include "common/test_util.h"
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/ids.h"
#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game.h"
#include "game/process.h"
#include "support.h"

namespace lk::test {


using testutil::ReadShared;
using testutil::SamePath;

inline constexpr DWORD kPatienceMs = 15000;  // a ceiling for "eventually", not a speed limit

inline std::string TestExeFolder() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self);
  dir.resize(dir.find_last_of(L'\\'));
  return A(dir);
}
inline std::string FakeGameImage() { return TestExeFolder() + "\\fakes\\dontstarve_steam.exe"; }
inline std::string LauncherImage() { return ReadFile(TestExeFolder() + "\\Larderkeep_DSLauncher.exe"); }

inline bool Eventually(const std::function<bool()>& pred) {
  for (DWORD waited = 0; waited < kPatienceMs; waited += 20) {
    if (pred()) return true;
    Sleep(20);
  }
  return pred();
}

inline std::wstring FromUtf8(const std::string& s) {
  int n = MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), nullptr, 0);
  std::wstring w(n, L'\0');
  MultiByteToWideChar(CP_UTF8, 0, s.data(), (int)s.size(), w.data(), n);
  return w;
}

// The fake game's own visible window.
inline HWND VisibleWindowOf(DWORD pid) {
  struct Ctx {
    DWORD pid;
    HWND found;
  } ctx{pid, nullptr};
  EnumWindows(
      [](HWND h, LPARAM lp) -> BOOL {
        auto* c = reinterpret_cast<Ctx*>(lp);
        DWORD owner = 0;
        GetWindowThreadProcessId(h, &owner);
        wchar_t cls[64] = {};
        GetClassNameW(h, cls, 64);
        if (owner != c->pid || std::wstring(cls) != L"LarderkeepFakeGame") return TRUE;
        c->found = h;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&ctx));
  return ctx.found;
}

// Ends every process of that executable name (the fake games this test started; the
// Wine prefix of the tests holds no others) and waits until each is gone.
inline void EndAll(const std::string& exeName) {
  proc::ForEachProcess([&](DWORD pid, const std::string& name) {
    if (EqualsNoCase(name, exeName)) {
      if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
        TerminateProcess(h, 1);
        WaitForSingleObject(h, kPatienceMs);
        CloseHandle(h);
      }
    }
    return true;
  });
}

// A file or folder made immutable on the host (chattr +i) for the object's life: nothing,
// root included, can then create, replace or remove what it holds. ok is false when the
// host cannot do it (no chattr, a file system without the flag); the test then skips.
class Immutable {
 public:
  explicit Immutable(const std::string& path) : path_(path), unix_(UnixPath(path)) {
    ok = !unix_.empty() && Chattr("+i") && Eventually([&] { return Refuses(); });
    // Started but without effect: nothing to undo, yet make sure.
    if (!ok && !unix_.empty()) Chattr("-i");
  }
  ~Immutable() {
    if (ok && !(Chattr("-i") && Eventually([&] { return !Refuses(); })))
      ADD_FAILURE() << "still immutable: " << unix_;
  }
  bool ok = false;

 private:
  static std::string UnixPath(const std::string& path) {
    using Fn = char*(CDECL*)(LPCWSTR);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    char* unix = fn ? fn(W(path).c_str()) : nullptr;
    if (!unix) return "";
    std::string out = unix;
    HeapFree(GetProcessHeap(), 0, unix);
    return out;
  }
  // Wine starts a host program given by its Unix path, but gives no handle to wait on:
  // the caller waits for the flag's effect instead.
  bool Chattr(const char* flag) {
    std::wstring cmd = L"/usr/bin/chattr " + FromUtf8(flag) + L" \"" + FromUtf8(unix_) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) return false;
    if (pi.hThread) CloseHandle(pi.hThread);
    if (pi.hProcess) CloseHandle(pi.hProcess);
    return true;
  }
  // Whether the path takes no change now: a folder no new file, a file no write.
  bool Refuses() {
    if (IsDir(path_)) {
      std::string probe = path_ + "\\immutable.probe";
      // A probe made just before the flag took effect could not be removed then: it goes
      // now, or its folder still refuses.
      DeleteFileW(W(probe).c_str());
      HANDLE h = CreateFileW(W(probe).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      if (h == INVALID_HANDLE_VALUE) return true;
      CloseHandle(h);
      DeleteFileW(W(probe).c_str());
      return false;
    }
    HANDLE h = CreateFileW(W(path_).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return true;
    CloseHandle(h);
    return false;
  }
  std::string path_, unix_;
};

class GameControlTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    dir_ = new TempDir("game");
    root = *dir_ / TrickyName();
    bin = root + "\\bin";
    ASSERT_TRUE(CreateDir(root));
    ASSERT_TRUE(CreateDir(bin));
    ASSERT_TRUE(CopyFileW(W(FakeGameImage()).c_str(), W(bin + "\\dontstarve_steam.exe").c_str(), FALSE));
  }

  void TearDown() override {
    AppTest::TearDown();  // closes the main window first: its exit step resumes the game
    for (HANDLE h : handles_) CloseHandle(h);
    EndAll("larderkeep_dslauncher.exe");
    EndAll(proc::kGameExe);
    EndAll("notes.exe");
    delete dir_;
  }

  // A main window that knows the game root and shows itself.
  void OpenWithGameRoot() {
    OpenMain();  // prepares the data folder
    SetSetting("GamePath", root);
    SetSetting("GameVersion", "11+");
    CloseMain();
    OpenMain();
    ASSERT_EQ(mw->game.gameRoot, root);
  }

  // Starts a copy of the fake game as <folder>\<exe> from the temporary folder (never from
  // its own), and waits until its window exists.
  DWORD StartFake(const std::string& folder, const std::string& exe, const std::string& args = "") {
    CreateDir(folder);
    std::string path = folder + "\\" + exe;
    if (!FileExists(path)) CopyFileW(W(FakeGameImage()).c_str(), W(path).c_str(), FALSE);
    RemoveFile(folder + "\\fake_pid.txt");
    std::wstring cmd = L"\"" + W(path) + L"\" " + W(args);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    if (!CreateProcessW(W(path).c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr,
                        W(dir_->path()).c_str(), &si, &pi)) {
      ADD_FAILURE() << "could not start " << path;
      return 0;
    }
    CloseHandle(pi.hThread);
    handles_.push_back(pi.hProcess);
    EXPECT_TRUE(Eventually([&] { return FileExists(folder + "\\fake_pid.txt"); }));
    return pi.dwProcessId;
  }
  DWORD StartGame(const std::string& args = "") { return StartFake(bin, "dontstarve_steam.exe", args); }

  // The game that the launcher started: its process id once it has a window.
  DWORD LaunchedGame() {
    if (!Eventually([&] { return FileExists(bin + "\\fake_pid.txt"); })) return 0;
    return std::stoul(ReadShared(bin + "\\fake_pid.txt"));
  }

  static bool Alive(DWORD pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return false;
    bool alive = WaitForSingleObject(h, 0) == WAIT_TIMEOUT;
    CloseHandle(h);
    return alive;
  }
  static bool Ends(DWORD pid) {
    HANDLE h = OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!h) return true;
    bool ended = WaitForSingleObject(h, kPatienceMs) == WAIT_OBJECT_0;
    CloseHandle(h);
    return ended;
  }

  unsigned long Heartbeat() {
    std::string s = ReadShared(bin + "\\fake_heartbeat.txt");
    return s.empty() ? 0 : std::stoul(s);
  }
  bool Beating() {
    unsigned long now = Heartbeat();
    return Eventually([&] { return Heartbeat() > now; });
  }
  // Frozen, not merely slow: no beat for a while, and the game's window cannot answer a
  // message that a running game answers however loaded the machine is.
  bool Frozen() {
    Sleep(200);  // a beat already under way may still land
    unsigned long now = Heartbeat();
    Sleep(500);  // ten beats of a running game
    if (Heartbeat() != now) return false;
    HWND w = WindowOfGame();
    if (!w) {
      ADD_FAILURE() << "the game has no window";
      return false;
    }
    DWORD_PTR answer = 0;
    return !SendMessageTimeoutW(w, WM_NULL, 0, 0, SMTO_NORMAL, 3000, &answer);
  }
  // The game's window, shown or not, found by the process id the game wrote.
  HWND WindowOfGame() {
    std::string pidText = ReadShared(bin + "\\fake_pid.txt");
    if (pidText.empty()) return nullptr;
    struct Search {
      DWORD pid;
      HWND found;
    } search{(DWORD)std::stoul(pidText), nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
          auto* s = (Search*)lp;
          DWORD pid = 0;
          GetWindowThreadProcessId(h, &pid);
          if (pid != s->pid) return TRUE;
          s->found = h;
          return FALSE;
        },
        (LPARAM)&search);
    return search.found;
  }

  HWND Button(int id) { return mw->Ctl(id); }
  // A click, and what it started carried through to its end.
  void Click(int id) {
    SendMessageW(Button(id), BM_CLICK, 0, 0);
    EXPECT_TRUE(PumpUntilWorkDone());
  }
  void Poll() { RunTimer(*mw, kStatusTimer); }

  std::string Temp(const std::string& name) { return *dir_ / name; }

  std::string root, bin;

 private:
  TempDir* dir_ = nullptr;
  std::vector<HANDLE> handles_;
};

}  // namespace lk::test
