// Start-up and closing of the real program, driven from outside.
#include <gtest/gtest.h>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/wintext.h"
#include "e2e/driver.h"

#include <windows.h>

#include <string>

namespace lk::e2e {
namespace {

// Starts one or more copies of the program and checks what each shows, what it stores and how it
// ends. The settings written before a start choose the path: none leads to the setup dialog,
// GameVersion to the main window. Copies notice each other through a visible main window, so the
// tests wait for a window to appear or vanish before starting the next copy, and see that every
// copy has gone before they finish.
class StartupE2E : public ::testing::Test {
 protected:
  void SetUp() override { ResetDataFolder(); }
  void TearDown() override { ResetDataFolder(); }
};

TEST_F(StartupE2E, FirstStartShowsPathSetupAndStoresDefaults) {
  App app;
  ASSERT_TRUE(app.Start());
  HWND dialog = nullptr;
  ASSERT_TRUE(WaitFor([&] { return (dialog = app.Window(kPathDialogClass, true)) != nullptr; }));
  EXPECT_EQ(Text(dialog), "Larderkeep");
  EXPECT_EQ(ControlByCaption(dialog, "确认"), Control(dialog, pd::按钮1));
  // The main window already exists behind the dialog but stays hidden.
  ASSERT_NE(app.Main(), nullptr);
  EXPECT_FALSE(IsWindowVisible(app.Main()));
  struct { const char* key; const char* value; } defaults[] = {
      {"Layout", "0"}, {"Alpha", "0"}, {"BackUpProtect", "1"}, {"ScreenshotQuality", "PNG"},
      {"ScreenshotSE", "1"}, {"HK_RunGame", "9"}, {"HK_PauseGame", "11"}, {"HK_KillGame", "12"},
      {"HK_HideGame", "10"}, {"HK_Screenshot", "4"}, {"HK_Click", "1"},
  };
  // Read while the dialog is still open, so the defaults are stored by the start itself and not by
  // confirming the setup.
  for (auto& d : defaults) EXPECT_EQ(ReadSetting(d.key), d.value) << d.key;
  // Closing the setup dialog ends the program.
  PostMessageW(dialog, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(StartupE2E, SecondCopyIsRefusedWhileTheFirstShowsItsWindow) {
  WriteSetting("GameVersion", "11+");
  App first;
  ASSERT_TRUE(first.Start());
  // Visibility matters here, not just existence: a first copy that is hidden would let the second
  // one run.
  ASSERT_TRUE(WaitFor([&] { HWND m = first.Main(); return m && IsWindowVisible(m); }));
  App second;
  ASSERT_TRUE(second.Start());
  HWND box = second.WaitMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), "请不要重复运行本程序ヽ(#°Д°)ノ！！");
  Answer(box, IDOK);
  EXPECT_TRUE(second.WaitExit());
  EXPECT_EQ(second.Main(), nullptr);
  EXPECT_TRUE(first.Running());
  PostMessageW(first.Main(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(first.WaitExit());
}

// Two copies started in the same moment: one runs, the other is refused.
TEST_F(StartupE2E, TwoCopiesStartedAtOnceLeaveOneMainWindow) {
  WriteSetting("GameVersion", "11+");
  // A single race can come out right by luck, so it is run six times; both copies must have exited
  // before the next round.
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    App a, b;
    ASSERT_TRUE(a.Start());
    ASSERT_TRUE(b.Start());
    App* refused = nullptr;
    ASSERT_TRUE(WaitFor(
        [&] {
          // Either copy may lose the race, so the roles are settled by whichever shows a message
          // box.
          refused = a.MessageBoxWindow() ? &a : b.MessageBoxWindow() ? &b : nullptr;
          return refused != nullptr;
        },
        30000))
        << "neither copy was refused";
    App* kept = refused == &a ? &b : &a;
    HWND box = refused->MessageBoxWindow();
    EXPECT_EQ(MessageText(box), "请不要重复运行本程序ヽ(#°Д°)ノ！！");
    Answer(box, IDOK);
    EXPECT_TRUE(refused->WaitExit());
    HWND main = nullptr;
    // Had both copies refused, the kept one would never show a main window and this wait would
    // fail.
    ASSERT_TRUE(WaitFor([&] { main = kept->Main(); return main && IsWindowVisible(main); }));
    EXPECT_EQ(kept->MessageBoxWindow(), nullptr);
    PostMessageW(main, WM_CLOSE, 0, 0);
    EXPECT_TRUE(kept->WaitExit());
  }
}

// A copy whose main window the hide toggle has hidden lets a second copy start.
TEST_F(StartupE2E, SecondCopyMayStartWhileTheFirstIsHidden) {
  // The hide toggle needs a game to hide: the stand-in, from a folder of its own.
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  const std::string folder = A(tmp) + "lk e2e hidden " + std::to_string(GetCurrentProcessId());
  // Clears what an earlier run with the same process id may have left, so that the folder can be
  // created anew.
  RemoveTree(folder);
  ASSERT_TRUE(CreateDir(folder));
  App game;
  ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\fakes\\dontstarve_steam.exe").c_str(),
                        W(folder + "\\dontstarve_steam.exe").c_str(), FALSE));
  ASSERT_TRUE(game.Start(folder + "\\dontstarve_steam.exe"));
  ASSERT_TRUE(WaitFor([&] { return FileExists(folder + "\\fake_pid.txt"); }));

  WriteSetting("GameVersion", "11+");
  App first;
  HWND main = first.StartShown();
  ASSERT_NE(main, nullptr);
  Click(Control(main, mw::按钮_隐藏游戏));
  // The second copy must not start until the window is really hidden, or it would find a visible
  // one and be refused.
  ASSERT_TRUE(WaitFor([&] { return !IsWindowVisible(main); }));

  App second;
  HWND main2 = second.StartShown();
  ASSERT_NE(main2, nullptr) << "the second copy was refused";
  EXPECT_EQ(second.MessageBoxWindow(), nullptr);
  PostMessageW(main2, WM_CLOSE, 0, 0);
  EXPECT_TRUE(second.WaitExit());
  PostMessageW(main, WM_CLOSE, 0, 0);  // resumes the game on its way out
  EXPECT_TRUE(first.WaitExit());
  game.Kill();
  RemoveTree(folder);
}

// A copy in a folder whose path GBK cannot hold says so and ends before it writes
// anything there.
TEST_F(StartupE2E, CopyInAFolderGbkCannotHoldSaysSoAndEnds) {
  wchar_t tmp[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, tmp);
  // The two escapes are Hangul syllables, which GBK lacks. The folder is therefore created, filled
  // and removed through wide-character calls, as a GBK path could not name it.
  const std::wstring folder = std::wstring(tmp) + L"lk e2e \uD55C\uAE00 " + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  const std::wstring exe = folder + L"\\Larderkeep.exe";
  ASSERT_TRUE(CopyFileW(W(BuildDir() + "\\Larderkeep.exe").c_str(), exe.c_str(), FALSE));
  {
    App app;
    ASSERT_TRUE(app.Start(exe));
    HWND box = app.WaitMessageBox();
    ASSERT_NE(box, nullptr);
    // The path passes through GbkForDisplay here too, since the message cannot contain the Hangul
    // as it stands.
    EXPECT_EQ(MessageText(box), "无法使用本程序所在的文件夹:\r\n" + GbkForDisplay(folder) +
                                    "\r\n它的路径含有GBK编码无法表示的字符(如韩文、表情符号)。\r\n请把本程序移到其他文件夹。");
    EXPECT_EQ(Text(box), "错误");
    Answer(box, IDOK);
    EXPECT_TRUE(app.WaitExit());
    EXPECT_EQ(app.Main(), nullptr);
  }
  // This also matters for the cleanup, because RemoveDirectoryW removes only an empty folder.
  EXPECT_FALSE(ExistsW(folder + L"\\SkinH_EL.dll"));
  DeleteFileW(exe.c_str());
  RemoveDirectoryW(folder.c_str());
}

TEST_F(StartupE2E, MainWindowOpensAtStoredPositionAndClosingStoresIt) {
  WriteSetting("GameVersion", "11+");
  WriteSetting("x", "120");
  WriteSetting("y", "80");
  WriteSetting("GameAlpha", "200");
  {
    App app;
    ASSERT_TRUE(app.Start());
    HWND main = nullptr;
    ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
    EXPECT_EQ(Text(main), "Larderkeep v1.77");
    RECT r;
    GetWindowRect(main, &r);
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 80);
    EXPECT_EQ(r.right - r.left, 302);
    EXPECT_EQ(r.bottom - r.top, 364);
    // SWP_NOSIZE makes the two zeros ignored, so only the position changes to 150, 90.
    SetWindowPos(main, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.WaitExit());
  }
  EXPECT_EQ(ReadSetting("x"), "150");
  EXPECT_EQ(ReadSetting("y"), "90");
  // Closing rewrites the position but must leave this unrelated setting as it was.
  EXPECT_EQ(ReadSetting("GameAlpha"), "200");

  // With a width of 302 the right edge would lie at -898, outside the primary screen.
  WriteSetting("x", "-1200");
  App app;
  ASSERT_TRUE(app.Start());
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  RECT r;
  GetWindowRect(main, &r);
  // Both axes are centred although only x was out of range; the stored y of 90 is dropped too. On
  // a 1024 by 768 screen this gives 512 - 151 = 361 and 384 - 182 = 202.
  EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 302 / 2);
  EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 364 / 2);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(StartupE2E, RestartReallyStartsANewCopyAndEndsThisOne) {
  WriteSetting("GameVersion", "11+");
  App app;
  ASSERT_TRUE(app.Start());
  HWND main = nullptr;
  ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
  Menu(main, mi::配置存放路径重置);
  HWND box = app.WaitMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), "确定重置?");
  Answer(box, IDOK);
  // The answered question may still be open for a moment, so the second box is recognised by its
  // text and not by its mere presence.
  ASSERT_TRUE(WaitFor([&] {
    box = app.MessageBoxWindow();
    return box && MessageText(box) == "重置成功。\r\n本程序将重启。";
  }));
  Answer(box, IDOK);
  EXPECT_TRUE(app.WaitExit());

  // The new copy shows its main window.
  HWND second = nullptr;
  // The new copy was started by the program itself, so it is searched for as a main window whose
  // process is not the first one.
  ASSERT_TRUE(WaitFor([&] { return (second = OtherMainWindow(app.pid())) != nullptr; }, 20000));
  EXPECT_EQ(Text(second), "Larderkeep v1.77");
  EXPECT_TRUE(CloseCopy(second)) << "the new copy did not close";
}

}  // namespace
}  // namespace lk::e2e
