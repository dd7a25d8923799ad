// The game data editor of the real program, driven from outside: open it from the main
// window, have a value the script cannot take refused, change a creature's health, write
// the page, and the restart question while the game runs.
#include <windows.h>

#include <string>

#include <gtest/gtest.h>

#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "e2e/driver.h"
#include "editor/core/editor_page.h"
#include "game/process.h"
#include "host/editor_fixture.h"

namespace lk::e2e {
namespace {

std::string Replaced(std::string s, const std::string& what, const std::string& with) {
  size_t p = s.find(what);
  EXPECT_NE(p, std::string::npos) << what;
  if (p != std::string::npos) s.replace(p, what.size(), with);
  return s;
}

void PutFile(const std::string& path, const std::string& bytes) { ASSERT_TRUE(WriteFileAtomic(path, bytes)) << path; }

class EditorE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataFolder();
    wchar_t tmp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, tmp);
    root = A(tmp) + "lk e2e editor " + std::to_string(GetCurrentProcessId());
    RemoveTree(root);
    for (const char* sub : {"", "\\bin", "\\data", "\\data\\scripts"}) CreateDir(root + sub);
    // The program keeps a game root only when it holds the game.
    ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(), W(Exe()).c_str(), FALSE));
  }
  std::string Exe() const { return root + "\\bin\\dontstarve_steam.exe"; }
  void TearDown() override {
    if (game.hProcess) {
      TerminateProcess(game.hProcess, 1);
      WaitForSingleObject(game.hProcess, 10000);
      CloseHandle(game.hProcess);
      CloseHandle(game.hThread);
    }
    RemoveTree(root);
    ResetDataFolder();
  }

  bool StartGame() {
    std::wstring cmd = L"\"" + W(Exe()) + L"\"";
    STARTUPINFOW si{};
    si.cb = sizeof si;
    if (!CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, W(root + "\\bin").c_str(), &si,
                        &game))
      return false;
    return WaitFor([&] { return FileExists(root + "\\bin\\fake_pid.txt"); }, 20000);
  }


  std::string root;
  PROCESS_INFORMATION game{};
};

TEST_F(EditorE2E, PigHealthIsWrittenInPlaceAndTheRunningGameIsOfferedARestart) {
  // No leading-point value on the pig's column: only the health may change.
  const std::string original =
      Replaced(editor::testing::TuningCrLf(), "PIG_ATTACK_PERIOD = .5,", "PIG_ATTACK_PERIOD = 3,");
  const std::string tuning = root + "\\data\\scripts\\tuning.lua";
  PutFile(tuning, original);
  PutFile(root + "\\data\\scripts\\recipe.lua", "require \"class\"\r\n");
  WriteSetting("GamePath", root);
  WriteSetting("GameVersion", "11+");

  App app;
  ASSERT_TRUE(app.Start());
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  Click(Control(main, mw::按钮_CHT));
  HWND editor = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (editor = app.Window(kEditorClass, true)) != nullptr; }));

  // A click on the second tab, "生物数据": the creature page opens on 猪人.
  HWND tab = Control(editor, ed::高级选择夹1);
  PostMessageW(tab, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(90, 10));
  PostMessageW(tab, WM_LBUTTONUP, 0, MAKELPARAM(90, 10));
  HWND combo = Control(editor, ed::组合框1);
  ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(combo) != 0; }));
  EXPECT_EQ(SendMessageW(combo, CB_GETCURSEL, 0, 0), 0);
  HWND health = Control(editor, ed::编辑框B1);
  EXPECT_EQ(Text(health), "1001");

  // Text the script cannot take is refused before any question, naming its field, and
  // is left selected for the correction.
  SendMessageW(health, WM_SETTEXT, 0, (LPARAM)L"300 -- x");
  Click(Control(editor, ed::按钮_数据修改));
  ExpectMessage(app, editor::BadValueText("生命值"), IDOK);
  std::string written;
  ASSERT_TRUE(ReadFileBytes(tuning, written));
  EXPECT_EQ(written, original);
  GUITHREADINFO gui{};
  gui.cbSize = sizeof gui;
  EXPECT_TRUE(WaitFor([&] {
    return GetGUIThreadInfo(GetWindowThreadProcessId(editor, nullptr), &gui) && gui.hwndFocus == health &&
           SendMessageW(health, EM_GETSEL, 0, 0) == MAKELRESULT(0, 8);
  }));

  SendMessageW(health, WM_SETTEXT, 0, (LPARAM)L"300");
  Click(Control(editor, ed::按钮_数据修改));
  ExpectMessage(app, "将本页数据写入游戏?", IDOK);
  ExpectMessage(app, "写入成功。", IDOK);
  ASSERT_TRUE(ReadFileBytes(tuning, written));
  EXPECT_EQ(written, Replaced(original, "    PIG_HEALTH = 1001,", "    PIG_HEALTH = 300,"));

  // With the game running the write ends in the restart question; Cancel keeps it.
  ASSERT_TRUE(StartGame());
  ASSERT_TRUE(WaitFor([] { return proc::Exists(proc::kGameExe); }));
  SendMessageW(health, WM_SETTEXT, 0, (LPARAM)L"310");
  Click(Control(editor, ed::按钮_数据修改));
  ExpectMessage(app, "将本页数据写入游戏?", IDOK);
  ExpectMessage(app, "写入成功。\r\n请重启游戏以使其生效。\r\n按下确认钮将重启。", IDCANCEL);
  ASSERT_TRUE(ReadFileBytes(tuning, written));
  EXPECT_EQ(written, Replaced(original, "    PIG_HEALTH = 1001,", "    PIG_HEALTH = 310,"));
  EXPECT_EQ(WaitForSingleObject(game.hProcess, 1500), (DWORD)WAIT_TIMEOUT);  // still running

  // A value typed and not written: leaving asks, Cancel keeps the window and the value.
  SendMessageW(health, WM_SETTEXT, 0, (LPARAM)L"320");
  PostMessageW(editor, WM_CLOSE, 0, 0);
  ExpectMessage(app, "有未写入的修改，是否放弃？", IDCANCEL);
  EXPECT_TRUE(IsWindow(editor));
  EXPECT_EQ(Text(health), "320");
  // Closing the main window asks too; OK gives the value up and the program ends.
  PostMessageW(main, WM_CLOSE, 0, 0);
  ExpectMessage(app, "有未写入的修改，是否放弃？", IDOK);
  EXPECT_TRUE(app.WaitExit());
  ASSERT_TRUE(ReadFileBytes(tuning, written));
  EXPECT_EQ(written, Replaced(original, "    PIG_HEALTH = 1001,", "    PIG_HEALTH = 310,"));
}

}  // namespace
}  // namespace lk::e2e
