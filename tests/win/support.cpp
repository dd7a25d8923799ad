#include "support.h"

#include <atomic>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/os_name.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"

namespace lk::test {

// The order matters when whileShown opens another box: the outer box is recorded first but takes
// its answer last. With answers {IDNO, IDYES} the inner box returns IDNO and the outer one IDYES.
int ScriptedPrompter::Message(const std::string& text, const std::string& title, UINT type) {
  messages.push_back({text, title, type, GetCurrentThreadId()});
  if (whileShown) {
    // Calling a copy lets the callback clear or replace whileShown without destroying the function
    // it is running in.
    auto fn = whileShown;  // may show boxes itself
    fn();
  }
  if (answers.empty()) return IDOK;
  int a = answers.front();
  answers.pop_front();
  return a;
}

std::wstring ScriptedPrompter::ChooseFolder(const std::string& prompt) {
  folderPrompts.push_back(prompt);
  if (!wideFolders.empty()) {
    std::wstring f = wideFolders.front();
    wideFolders.pop_front();
    return f;
  }
  if (folders.empty()) return L"";
  std::string f = folders.front();
  folders.pop_front();
  return W(f);
}

bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
  ULONGLONG start = GetTickCount64();
  for (;;) {
    PumpPendingMessages();
    if (done()) return true;
    ULONGLONG spent = GetTickCount64() - start;
    if (spent >= timeoutMs) return false;
    // done() may come to hold without a message arriving, so the wait is cut into slices of 20 ms.
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
}

bool ScriptedPrompter::Showed(const std::string& text) const {
  for (auto& m : messages)
    if (m.text == text) return true;
  return false;
}

RECT AppTest::ClientRectOf(int id) {
  RECT r;
  GetWindowRect(mw->Ctl(id), &r);
  MapWindowPoints(nullptr, mw->hwnd, (POINT*)&r, 2);
  return r;
}

bool PumpUntilWorkDone() {
  // Unsigned subtraction survives the wrap of the tick counter: from 0xFFFFFF00 to 0x100 it gives
  // 0x200, 512 ms.
  for (DWORD start = GetTickCount(); GetTickCount() - start < 30000;) {
    PumpPendingMessages();
    if (RunningWorkers() == 0 && PendingUiTasks() == 0) return true;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
  return false;
}

TempDir::TempDir(const std::string& hint) {
  static std::atomic<int> counter{0};
  wchar_t tmp[MAX_PATH];
  GetTempPathW(MAX_PATH, tmp);
  path_ = A(tmp) + "lk_" + hint + "_" + std::to_string(GetCurrentProcessId()) + "_" +
          std::to_string(counter++);
  // Windows reuses process ids, so a folder left by an earlier run may bear the same name.
  RemoveTree(path_);
  CreateDirectoryW(W(path_).c_str(), nullptr);
}

TempDir::~TempDir() { RemoveTree(path_); }

// 運 is DF 5C in GBK: its trail byte is a backslash.
std::string TrickyName() { return "饥荒運行"; }

void WriteFile(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD put = 0;
  ::WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(h);
}

std::string ReadFile(const std::string& path) {
  std::string out;
  ReadFileBytes(path, out);
  return out;
}

void AppTest::SetUp() {
  programFiles = new TempDir("pf");
  settings::SetSpecialFolderForTests(programFiles->path());
  settings::SetExePathForTests(programFiles->path() + "\\app\\Larderkeep.exe");
  CreateDir(*programFiles / "AppData");
  settings::SetAppDataFolderForTests(*programFiles / "AppData");
  // The test folders lie in the system's temporary folder; a folder of their own stands in.
  const std::vector<std::string> temp{*programFiles / "Temp"};
  settings::SetTempFoldersForTests(&temp);
  SetPrompter(&prompter);
  SetProgramStarterForTests([this](const std::string& exe, unsigned) {
    started.push_back(exe);
    return true;
  });
  SetOsNameForTests(nullptr);
}

void AppTest::TearDown() {
  // The window closes first, while the prompter, starter and folders that its closing may use are
  // still in place.
  CloseMain();
  SetProgramStarterForTests(nullptr);
  SetPrompter(nullptr);
  settings::SetSpecialFolderForTests("");
  settings::SetExePathForTests("");
  settings::SetAppDataFolderForTests("");
  settings::SetTempFoldersForTests(nullptr);
  settings::SetWriteRefusedForTests(nullptr);
  SetOsNameForTests(nullptr);
  delete programFiles;
  programFiles = nullptr;
}

MainWindow& AppTest::OpenMain() {
  MainWindowOptions opt;
  opt.quitOnDestroy = false;
  mw = CreateMainWindow(GetModuleHandleW(nullptr), opt);
  // ASSERT macros need a function returning void, and without a window there is nothing to refer
  // to, hence the exception.
  if (!mw) throw std::runtime_error("main window not created");
  PumpPendingMessages();  // the steps that wait for the window to show
  return *mw;
}

void AppTest::CloseMain() {
  if (Main() && Main()->hwnd) SendMessageW(Main()->hwnd, WM_CLOSE, 0, 0);
  PumpPendingMessages();
  mw = nullptr;
}

std::string AppTest::Setting(const std::string& key) { return settings::Get(key); }
void AppTest::SetSetting(const std::string& key, const std::string& value) { settings::Set(key, value); }

std::string BuildDir() {
  std::string parent, name;
  SplitLast(settings::ExePath(), parent, name);
  return parent;
}

}  // namespace lk::test
