#include "e2e/driver.h"

#include <gtest/gtest.h>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "base/ids.h"
#include "game/process.h"

namespace lk::e2e {

bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  // The condition is tested before the clock, so it runs at least once even with a time-out of 0.
  // A call that blocks inside pred is not cut short. The unsigned subtraction stays right when
  // GetTickCount wraps round.
  while (!pred()) {
    if (GetTickCount() - start > timeoutMs) return false;
    Sleep(30);
  }
  return true;
}

bool WaitTimerTick(HWND window, DWORD periodMs) {
  DWORD since = GetTickCount();
  int trips = 0;
  return WaitFor([&] {
    DWORD_PTR r = 0;
    if (!SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r)) return false;
    // The short circuit counts only answers that come after the period: with periodMs 100, answers
    // at 40 and 80 ms leave trips at 0, those at 110 and 140 ms make it 2. WaitFor's default limit
    // of 10 seconds bounds the whole wait, so the period must be well below that.
    return GetTickCount() - since > periodMs && ++trips >= 2;
  });
}

App::~App() { Kill(); }

bool App::Start(const std::string& exe) {
  return Start(W(exe.empty() ? BuildDir() + "\\Larderkeep.exe" : exe));
}

bool App::Start(const std::wstring& exe) {
  // The quotes keep a path with spaces in one piece. The command line sits in a local string
  // because CreateProcessW may write into that buffer.
  std::wstring cmd = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  return CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_) != 0;
}

HWND App::StartShown(const std::string& exe) {
  if (!Start(exe)) return nullptr;
  HWND main = nullptr;
  WaitFor([&] { return (main = Main()) && IsWindowVisible(main); });
  return main;
}

bool App::Running() const {
  return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

bool App::WaitExit(DWORD timeoutMs) {
  // With no process started there is nothing to wait for, which counts as having exited.
  return !pi_.hProcess || WaitForSingleObject(pi_.hProcess, timeoutMs) == WAIT_OBJECT_0;
}

void App::Kill() {
  if (!pi_.hProcess) return;
  if (Running()) {
    TerminateProcess(pi_.hProcess, 1);
    // TerminateProcess only asks for the end; the wait lets the process go before its handles are
    // closed.
    WaitForSingleObject(pi_.hProcess, 5000);
  }
  CloseHandle(pi_.hProcess);
  CloseHandle(pi_.hThread);
  // Clearing the handles makes a second Kill, such as the destructor's after an explicit one,
  // return at once.
  pi_ = {};
}

namespace {
struct FindCtx {
  DWORD pid;
  bool ofPid;  // a window of that process, or of any other
  const wchar_t* cls;
  bool visibleOnly;
  HWND found;
};
BOOL CALLBACK FindProc(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<FindCtx*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(h, &pid);
  // One test serves both searches. With ofPid true, windows of other processes are passed over;
  // with ofPid false, those of pid itself are. Returning TRUE goes on to the next window, FALSE
  // stops at the first match.
  if ((pid == c->pid) != c->ofPid) return TRUE;
  if (c->visibleOnly && !IsWindowVisible(h)) return TRUE;
  wchar_t cls[64] = {};
  GetClassNameW(h, cls, 64);
  if (lstrcmpW(cls, c->cls) != 0) return TRUE;
  c->found = h;
  return FALSE;
}
}  // namespace

HWND App::Window(const wchar_t* cls, bool visibleOnly) const {
  FindCtx c{pi_.dwProcessId, true, cls, visibleOnly, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&c));
  return c.found;
}

HWND App::Main() const { return Window(kMainClass); }
HWND App::PathDialog() const { return Window(kPathDialogClass); }
// #32770 is the system's class for standard dialogs, so any visible one of this process matches,
// not just message boxes.
HWND App::MessageBoxWindow() const { return Window(L"#32770", true); }

HWND App::WaitMessageBox(DWORD timeoutMs) const {
  HWND box = nullptr;
  WaitFor([&] { return (box = MessageBoxWindow()) != nullptr; }, timeoutMs);
  return box;
}

std::string Text(HWND h) {
  wchar_t buf[4096] = {};
  // WM_GETTEXT is sent because GetWindowTextW does not read a control's text in another process.
  // At most 4095 characters come back.
  SendMessageW(h, WM_GETTEXT, 4096, (LPARAM)buf);
  return A(buf);
}

namespace {
bool IsMainWindow(HWND window) {
  wchar_t cls[64] = {};
  GetClassNameW(window, cls, 64);
  return lstrcmpW(cls, kMainClass) == 0;
}
// The main window makes the controls outside its narrow part just after it shows (a person
// sees them only once they widen it): they are waited for, the last row of its table being
// made last, and its start-up work on them is done once the window answers again.
void WaitMainBuilt(HWND window) {
  if (!IsMainWindow(window)) return;
  // A window destroyed meanwhile ends the wait early instead of using up the time-out.
  WaitFor([&] { return GetDlgItem(window, mw::按钮_AdvMODE2) != nullptr || !IsWindow(window); }, 10000);
  DWORD_PTR answer = 0;
  SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, 10000, &answer);
}
}  // namespace

HWND Control(HWND window, int id) {
  WaitMainBuilt(window);
  return GetDlgItem(window, id);
}
namespace {
struct CaptionCtx {
  const std::string* caption;
  HWND found;
};
BOOL CALLBACK CaptionProc(HWND h, LPARAM lp) {
  auto* c = reinterpret_cast<CaptionCtx*>(lp);
  // The enumeration also reaches children of children, so a match may be nested at any depth.
  if (Text(h) != *c->caption) return TRUE;
  c->found = h;
  return FALSE;
}
}  // namespace

HWND ControlByCaption(HWND window, const std::string& caption) {
  WaitMainBuilt(window);
  CaptionCtx c{&caption, nullptr};
  EnumChildWindows(window, CaptionProc, reinterpret_cast<LPARAM>(&c));
  return c.found;
}

// Posting returns at once. A sent click that opens a modal box would hold the caller until the box
// closed, and the caller is the one who has to answer it.
void Click(HWND control) { PostMessageW(control, BM_CLICK, 0, 0); }
void Menu(HWND window, int commandId) { PostMessageW(window, WM_COMMAND, MAKEWPARAM(commandId, 0), 0); }

// 0xFFFF is the control id of the static text in a standard message box.
std::string MessageText(HWND box) { return Text(GetDlgItem(box, 0xFFFF)); }

void Answer(HWND box, int button) {
  HWND b = GetDlgItem(box, button);
  if (b)
    PostMessageW(b, BM_CLICK, 0, 0);
  else
    PostMessageW(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

std::string DataFolder() { return settings::SpecialFolder() + "Quillfen\\Larderkeep"; }
std::string ConfigFile() { return DataFolder() + "\\config.ini"; }

void ResetDataFolder() {
  RemoveTree(DataFolder());
  RemoveTree(settings::SpecialFolder() + "Quillfen");
  // An existing data folder in the application data would win over a new one.
  if (!settings::UserDataFolder().empty()) RemoveTree(settings::UserDataFolder());
}

std::string ReadSetting(const std::string& key) {
  return settings::Read(ConfigFile(), "Config", key);
}

void WriteSetting(const std::string& key, const std::string& value) {
  CreateDir(settings::SpecialFolder() + "Quillfen");
  CreateDir(DataFolder());
  settings::Write(ConfigFile(), "Config", key, value);
}

std::string BuildDir() {
  std::string parent, name;
  // The parent comes without a trailing backslash, so callers add "\\" before a file name.
  SplitLast(settings::ExePath(), parent, name);
  return parent;
}

void ExpectMessage(const App& app, const std::string& text, int button) {
  HWND box = app.WaitMessageBox();
  // The assertion leaves only this function; the calling test runs on. A wrong text below is
  // merely recorded, and the box is still answered so that the program is not left waiting in it.
  ASSERT_TRUE(box) << "no message box for " << text;
  EXPECT_EQ(MessageText(box), text);
  Answer(box, button);
  // Until the answered box is gone, a following ExpectMessage could find it again and take it for
  // the next one.
  WaitFor([&] { return !IsWindow(box); });
}

HWND OtherMainWindow(DWORD pid) {
  FindCtx c{pid, false, kMainClass, true, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&c));
  return c.found;
}

bool CloseCopy(HWND main) {
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  // The handle is taken before the close is posted: once the process has ended, its id may no
  // longer open or may belong to another process.
  HANDLE h = OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, pid);
  if (!h) return false;
  PostMessageW(main, WM_CLOSE, 0, 0);
  bool closed = WaitForSingleObject(h, 10000) == WAIT_OBJECT_0;
  if (!closed) TerminateProcess(h, 1);
  CloseHandle(h);
  return closed;
}

void EndLeftoverGames() {
  for (int round = 0; round < 20; ++round) {
    bool any = false;
    proc::ForEachProcess([&](DWORD pid, const std::string& name) {
      if (EqualsNoCase(name, proc::kGameExe) || EqualsNoCase(name, "notes.exe") ||
          EqualsNoCase(name, "larderkeep_dslauncher.exe")) {
        // Set even when the process cannot be opened, so another round tries again. Only a round
        // that finds no match ends the loop early; 20 rounds are the limit.
        any = true;
        if (HANDLE h = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, pid)) {
          TerminateProcess(h, 1);
          WaitForSingleObject(h, 10000);
          CloseHandle(h);
        }
      }
      return true;
    });
    if (!any) break;
    Sleep(300);
  }
}

std::string MakeGameRoot(const std::string& tag, std::initializer_list<const char*> subfolders) {
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  // The process id keeps the folders of test runs going on at the same time apart.
  std::string root = A(tmp) + "lk e2e " + tag + " " + std::to_string(GetCurrentProcessId());
  RemoveTree(root);
  CreateDir(root);
  CreateDir(root + "\\bin");
  // Made in the given order, so list a parent before its child: "data", then "data\\scripts".
  for (const char* sub : subfolders) CreateDir(root + "\\" + sub);
  EXPECT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(),
                        W(root + "\\bin\\dontstarve_steam.exe").c_str(), FALSE));
  return root;
}

HWND StartFakeGame(const std::string& folder, const std::string& exe) {
  CreateDir(folder);
  std::string path = folder + "\\" + exe;
  CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(), W(path).c_str(), FALSE);
  // A pid file left from an earlier start in this folder would satisfy the wait below before the
  // new process had written its own.
  RemoveFile(folder + "\\fake_pid.txt");
  std::wstring cmd = L"\"" + W(path) + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, W(folder).c_str(), &si, &pi))
    return nullptr;
  // Closing the handles does not end the process. It runs on without an owner here, and the id
  // kept in pi still serves the window search.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (!WaitFor([&] { return FileExists(folder + "\\fake_pid.txt"); })) return nullptr;
  HWND found = nullptr;
  WaitFor([&] {
    struct Ctx {
      DWORD pid;
      HWND found;
    } ctx{pi.dwProcessId, nullptr};
    EnumWindows(
        [](HWND h, LPARAM lp) -> BOOL {
          auto* c = reinterpret_cast<Ctx*>(lp);
          DWORD owner = 0;
          GetWindowThreadProcessId(h, &owner);
          if (owner != c->pid || !IsWindowVisible(h)) return TRUE;
          c->found = h;
          return FALSE;
        },
        reinterpret_cast<LPARAM>(&ctx));
    return (found = ctx.found) != nullptr;
  });
  return found;
}

}  // namespace lk::e2e
