#pragma once
// Shared fixtures of the Windows tests: scripted dialogs, fresh folders, the main window.
#include <windows.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/main_window.h"
#include "base/prompt.h"

namespace lk::test {

// Message boxes and folder dialogs answered from a script; everything shown is recorded.
class ScriptedPrompter : public Prompter {
 public:
  struct Shown {
    std::string text, title;
    UINT type;
    DWORD thread = 0;  // that showed it
  };
  std::vector<Shown> messages;
  std::vector<std::string> folderPrompts;
  std::deque<int> answers;          // for message boxes; IDOK when empty
  std::deque<std::string> folders;  // for folder dialogs; "" (cancel) when empty
  // Folders GBK may not hold, answered before those of `folders`.
  std::deque<std::wstring> wideFolders;
  // Runs while a message box is open (after it is recorded): what happens while the
  // player has not answered yet.
  std::function<void()> whileShown;

  int Message(const std::string& text, const std::string& title, UINT type) override;
  std::wstring ChooseFolder(const std::string& prompt) override;
  bool Showed(const std::string& text) const;
  std::string LastText() const { return messages.empty() ? "" : messages.back().text; }
};

// A fresh temporary folder (GBK path), removed at destruction.
class TempDir {
 public:
  explicit TempDir(const std::string& hint = "t");
  ~TempDir();
  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "\\" + name; }

 private:
  std::string path_;
};

// A GBK folder name whose second byte is 0x5C: catches code that splits paths at that byte.
std::string TrickyName();

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);

// Each test gets its own data folder (as Program Files), a scripted prompter and
// no program starter; the main window is made on demand.
class AppTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  MainWindow& OpenMain();  // creates the main window (runs the start-up)
  void CloseMain();
  std::string Setting(const std::string& key);
  void SetSetting(const std::string& key, const std::string& value);

  ScriptedPrompter prompter;
  TempDir* programFiles = nullptr;
  // A control's rectangle in the main window's client coordinates.
  RECT ClientRectOf(int id);
  MainWindow* mw = nullptr;
  std::vector<std::string> started;  // programs started through the program starter
};

// Handles this (the UI) thread's messages until every worker has ended and every
// continuation has run, as the program's own loop would; false when work was still under
// way after a generous while.
bool PumpUntilWorkDone();
// Handles window messages (posted continuations of worker jobs among them) until done()
// holds; false when it still does not after timeoutMs.
bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs = 60000);

// Folder of the running test executable (build/win).
std::string BuildDir();

}  // namespace lk::test
