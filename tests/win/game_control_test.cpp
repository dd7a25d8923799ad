// Game control against the fake game, as real processes.
#include "game_fixture.h"

#include "common/test_util.h"
#include <windows.h>
#include <atomic>
#include <iostream>
#include <functional>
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
#include "patches/core/one_key_save.h"

namespace lk::test {
namespace {

TEST_F(GameControlTest, RunWritesTheMissingLauncherAndStartsTheGameInBin) {
  OpenWithGameRoot();
  SetProgramStarterForTests(nullptr);
  ASSERT_FALSE(FileExists(game::LauncherPath(root)));
  // Left over from an earlier game.
  mw->game.transparencyApplied = true;
  mw->game.gameSeen = true;

  Click(mw::按钮_重启游戏);

  EXPECT_EQ(ReadFile(game::LauncherPath(root)), LauncherImage());
  DWORD pid = LaunchedGame();
  ASSERT_NE(pid, 0u);
  // The game notes its folder right after it starts; a busy machine may be slow to it.
  std::string cwd;
  for (int i = 0; i < 400 && (cwd = ReadShared(bin + "\\fake_cwd.txt")).empty(); ++i) Sleep(25);
  EXPECT_TRUE(SamePath(FromUtf8(cwd), W(bin))) << "the game must run in its bin folder";
  EXPECT_FALSE(mw->game.transparencyApplied);
  EXPECT_FALSE(mw->game.gameSeen);

  // The next poll captures the new game's window.
  Poll();
  EXPECT_TRUE(mw->game.gameSeen);
  EXPECT_EQ(mw->game.gameWindow, VisibleWindowOf(pid));
  EXPECT_NE(mw->game.gameWindow, nullptr);
}

TEST_F(GameControlTest, RestartEndsTheRunningGameFirst) {
  OpenWithGameRoot();
  SetProgramStarterForTests(nullptr);
  game::RunOrRestart(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  DWORD first = LaunchedGame();
  ASSERT_NE(first, 0u);
  Poll();
  ASSERT_EQ(mw->game.gameWindow, VisibleWindowOf(first));
  game::PauseToggle(mw->game);  // a paused game is ended all the same
  EXPECT_TRUE(PumpUntilWorkDone());
  ASSERT_TRUE(mw->game.paused);
  RemoveFile(bin + "\\fake_pid.txt");

  game::RunOrRestart(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());

  EXPECT_TRUE(Ends(first));
  DWORD second = LaunchedGame();
  ASSERT_NE(second, 0u);
  EXPECT_NE(second, first);
  EXPECT_TRUE(Alive(second));
  EXPECT_FALSE(mw->game.paused);
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  EXPECT_TRUE(Beating());
  // The next poll follows the new game's window.
  Poll();
  EXPECT_EQ(mw->game.gameWindow, VisibleWindowOf(second));
  EXPECT_NE(mw->game.gameWindow, nullptr);
}

TEST_F(GameControlTest, RunWithoutGameRootAsksAndLeavesARunningGameAlone) {
  OpenMain();
  ASSERT_EQ(mw->game.gameRoot, "");
  DWORD running = StartGame();

  prompter.answers = {IDCANCEL};
  game::RunOrRestart(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(started.empty());
  EXPECT_FALSE(FileExists(game::LauncherPath(root)));

  prompter.messages.clear();
  prompter.answers = {IDOK};
  prompter.folders = {root};
  game::RunOrRestart(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(prompter.Showed("本功能需要指定一次游戏根目录。"));
  EXPECT_TRUE(prompter.Showed("设置成功。"));
  EXPECT_EQ(ReadFile(game::LauncherPath(root)), LauncherImage());
  EXPECT_EQ(started, std::vector<std::string>{game::LauncherPath(root)});
  EXPECT_TRUE(Alive(running));
}

TEST_F(GameControlTest, RestartOfferRestartsOnlyOnOk) {
  OpenWithGameRoot();
  const std::string text = "读取成功。\r\n请重启游戏以刷新存档。\r\n\r\n按下确认钮将重启。";
  prompter.answers = {IDCANCEL, IDOK};
  game::RestartOffer(mw->game, text);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(started.empty());
  game::RestartOffer(mw->game, text);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(started, std::vector<std::string>{game::LauncherPath(root)});
  ASSERT_EQ(prompter.messages.size(), 2u);
  for (const auto& m : prompter.messages) {
    EXPECT_EQ(m.text, text);
    EXPECT_EQ(m.title, "");
    EXPECT_EQ(m.type & (MB_TYPEMASK | MB_DEFMASK), UINT(MB_OKCANCEL | MB_DEFBUTTON2));
  }
}

TEST_F(GameControlTest, PauseStopsTheHeartbeatAndResumeRestartsIt) {
  OpenWithGameRoot();
  game::PauseToggle(mw->game);  // no game: nothing happens
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(mw->game.paused);
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));

  StartGame();
  ASSERT_TRUE(Beating());
  Click(mw::按钮_暂停游戏);
  EXPECT_TRUE(mw->game.paused);
  EXPECT_FALSE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  EXPECT_TRUE(Frozen());

  // The second press comes from a hotkey's thread.
  game::PauseToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(mw->game.paused);
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  EXPECT_TRUE(Beating());
}

TEST_F(GameControlTest, HideHidesBothWindowsAndSuspendsTheGame) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  ASSERT_EQ(mw->game.gameWindow, game);
  ASSERT_TRUE(IsWindowVisible(mw->hwnd));

  Click(mw::按钮_隐藏游戏);
  EXPECT_TRUE(mw->game.hidden);
  EXPECT_FALSE(IsWindowVisible(game));
  EXPECT_FALSE(IsWindowVisible(mw->hwnd));
  EXPECT_FALSE(IsEnabled(Button(mw::按钮_暂停游戏)));
  EXPECT_TRUE(Frozen());

  game::HideToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(mw->game.hidden);
  EXPECT_TRUE(IsWindowVisible(game));
  EXPECT_TRUE(IsWindowVisible(mw->hwnd));
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_暂停游戏)));
  EXPECT_TRUE(Beating());
}

TEST_F(GameControlTest, ForceCloseEndsTheGameAndTheNextPollClearsTheFlags) {
  OpenWithGameRoot();
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "paused");
    DWORD pid = StartGame();
    Poll();
    if (hide)
      game::HideToggle(mw->game);
    else
      game::PauseToggle(mw->game);
    ASSERT_TRUE(PumpUntilWorkDone());
    ASSERT_TRUE(mw->game.paused || mw->game.hidden);

    game::ForceClose(mw->game);
    EXPECT_TRUE(PumpUntilWorkDone());
    EXPECT_TRUE(Ends(pid));
    Poll();
    EXPECT_FALSE(mw->game.paused);
    EXPECT_FALSE(mw->game.hidden);
    EXPECT_FALSE(mw->game.gameSeen);
    EXPECT_TRUE(IsEnabled(Button(mw::按钮_暂停游戏)));
    EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
    // The main window stays hidden until the hide toggle brings it back alone.
    EXPECT_EQ(IsWindowVisible(mw->hwnd) != 0, !hide);
    game::HideToggle(mw->game);
    EXPECT_TRUE(PumpUntilWorkDone());
    EXPECT_TRUE(IsWindowVisible(mw->hwnd));
    EXPECT_FALSE(mw->game.hidden);
  }
}

TEST_F(GameControlTest, ClosingTheMainWindowResumesAndShowsTheGame) {
  for (bool hide : {false, true}) {
    SCOPED_TRACE(hide ? "hidden" : "paused");
    OpenWithGameRoot();
    DWORD pid = StartGame();
    Poll();
    HWND game = VisibleWindowOf(pid);
    ASSERT_NE(game, nullptr);
    if (hide)
      game::HideToggle(mw->game);
    else
      game::PauseToggle(mw->game);
    ASSERT_TRUE(PumpUntilWorkDone());
    ASSERT_TRUE(Frozen());

    CloseMain();
    EXPECT_TRUE(Beating());
    EXPECT_TRUE(IsWindowVisible(game));
    EndAll(proc::kGameExe);
  }
}

TEST_F(GameControlTest, ProcessLookupsIgnoreLetterCase) {
  const std::string folder = Temp("mixed case");
  DWORD pid = StartFake(folder, "DontStarve_STEAM.Exe");
  ASSERT_NE(pid, 0u);
  for (const char* name : {"dontstarve_steam.exe", "DONTSTARVE_STEAM.EXE", "DontStarve_Steam.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_TRUE(proc::Exists(name));
    EXPECT_EQ(proc::IdOf(name), pid);
    EXPECT_EQ(proc::FindWindowOf(name), VisibleWindowOf(pid));
  }
  EXPECT_TRUE(EqualsNoCase(proc::ExeNameOf(pid), "dontstarve_steam.exe"));
  // The list names each process by its file name alone, this one among them.
  EXPECT_EQ(proc::ExeNameOf(GetCurrentProcessId()), "lk_win_tests.exe");
  for (const char* name : {"dontstarve_steam", "dontstarve_steam.ex", "xdontstarve_steam.exe"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(proc::Exists(name));
    EXPECT_EQ(proc::FindWindowOf(name), nullptr);
  }

  EXPECT_TRUE(proc::EndByName("dontstarve_steam.exe"));
  EXPECT_TRUE(Ends(pid));
  EXPECT_FALSE(proc::Exists("dontstarve_steam.exe"));
  EXPECT_FALSE(proc::EndByName("dontstarve_steam.exe"));

  // A game without a visible window is found as a process, not as a window.
  pid = StartFake(folder, "DontStarve_STEAM.Exe", "--no-window");
  EXPECT_EQ(proc::IdOf("dontstarve_steam.exe"), pid);
  EXPECT_EQ(proc::FindWindowOf("dontstarve_steam.exe"), nullptr);
}

TEST_F(GameControlTest, EndByNameOnlyTrustsATitleWhenTheProcessIsTheGame) {
  // Another program whose window carries the game's file name as its title.
  DWORD decoy = StartFake(Temp("editor"), "notes.exe", "--title dontstarve_steam.exe");
  DWORD game = StartGame();
  ASSERT_NE(decoy, 0u);
  ASSERT_NE(game, 0u);
  ASSERT_EQ(FindWindowW(nullptr, L"dontstarve_steam.exe"), VisibleWindowOf(decoy));

  EXPECT_TRUE(proc::EndByName(proc::kGameExe));
  EXPECT_TRUE(Ends(game));
  EXPECT_TRUE(Alive(decoy));
  EXPECT_FALSE(proc::EndByName(proc::kGameExe));
  EXPECT_TRUE(Alive(decoy));
  EndAll("notes.exe");

  // A game window with that title is the one ended, before the process list's first game.
  DWORD plain = StartGame();
  DWORD titled = StartFake(Temp("second"), "dontstarve_steam.exe", "--title dontstarve_steam.exe");
  ASSERT_NE(titled, 0u);
  EXPECT_TRUE(proc::EndByName(proc::kGameExe));
  EXPECT_TRUE(Ends(titled));
  EXPECT_TRUE(Alive(plain));
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

// A game root past the old path limit (260): CreateProcess cannot take the launcher's
// path as it is, so the program goes through its short form.
TEST_F(GameControlTest, GameRootLongerThanThePathLimitStartsTheGame) {
  OpenWithGameRoot();
  std::string longRoot = root;
  for (int i = 0; longRoot.size() < 300; ++i) {
    longRoot += "\\" + std::string(60, char('a' + i)) + TrickyName();
    ASSERT_TRUE(CreateDirectoryW(W(LongPathForm(longRoot)).c_str(), nullptr)) << longRoot.size();
  }
  std::string longBin = longRoot + "\\bin";
  ASSERT_TRUE(CreateDirectoryW(W(LongPathForm(longBin)).c_str(), nullptr));
  ASSERT_TRUE(CopyFileW(W(FakeGameImage()).c_str(), W(LongPathForm(longBin + "\\dontstarve_steam.exe")).c_str(),
                        FALSE));
  mw->game.gameRoot = longRoot;
  SetProgramStarterForTests(nullptr);
  prompter.messages.clear();

  Click(mw::按钮_重启游戏);

  EXPECT_EQ(ReadShared(LongPathForm(game::LauncherPath(longRoot))), LauncherImage());
  EXPECT_TRUE(Eventually([&] { return !ReadShared(LongPathForm(longBin + "\\fake_pid.txt")).empty(); }))
      << "the game did not start";
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

// A game that cannot start is told why, from the button and from the key, and
// the running game is not ended for a start that cannot happen.
TEST_F(GameControlTest, RunThatCannotStartSaysWhyAndEndsNothing) {
  OpenWithGameRoot();
  DWORD running = StartFake(Temp("elsewhere"), proc::kGameExe);
  ASSERT_NE(running, 0u);
  const std::string exe = bin + "\\dontstarve_steam.exe";
  char gone = 0;
  for (char d = 'Y'; d >= 'D' && !gone; --d)
    if (GetDriveTypeA((std::string(1, d) + ":\\").c_str()) == DRIVE_NO_ROOT_DIR) gone = d;
  ASSERT_NE(gone, 0) << "no free drive letter";
  const std::string goneDrive = std::string(1, gone) + ":\\";

  struct Row {
    const char* name;
    std::function<void()> arrange;
    std::string root, why;
  } rows[] = {
      {"missing", [&] { RemoveFile(exe); }, root, "找不到游戏程序:\r\n" + exe},
      {"a folder", [&] { CreateDir(exe); }, root, "游戏程序的位置上是一个文件夹:\r\n" + exe},
      {"drive gone", [] {}, goneDrive + "Games\\" + TrickyName(), "游戏所在的驱动器不存在:\r\n" + goneDrive},
  };
  for (const Row& r : rows) {
    r.arrange();
    mw->game.gameRoot = r.root;
    for (bool key : {false, true}) {
      SCOPED_TRACE(std::string(r.name) + (key ? " (key)" : " (button)"));
      prompter.messages.clear();
      if (key)
        game::RunOrRestart(mw->game, game::From::Hotkey);
      else
        Click(mw::按钮_重启游戏);
      ASSERT_TRUE(PumpUntilWorkDone());
      ASSERT_EQ(prompter.messages.size(), 1u);
      EXPECT_EQ(prompter.messages[0].text, "无法启动游戏。\r\n" + r.why);
      EXPECT_EQ(prompter.messages[0].title, "错误");
      EXPECT_TRUE(started.empty());
      EXPECT_FALSE(mw->game.restarting);
      EXPECT_TRUE(Alive(running));
    }
  }
  EXPECT_FALSE(FileExists(game::LauncherPath(root)));

  // With the game back in its place, the same press starts it.
  RemoveTree(exe);
  ASSERT_TRUE(CopyFileW(W(FakeGameImage()).c_str(), W(exe).c_str(), FALSE));
  mw->game.gameRoot = root;
  prompter.messages.clear();
  Click(mw::按钮_重启游戏);
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  EXPECT_EQ(started, std::vector<std::string>{game::LauncherPath(root)});
}

// A suspension the system refuses is said, and the record keeps saying "running".
TEST_F(GameControlTest, PauseThatCannotSuspendSaysSoAndRecordsNothing) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  ASSERT_TRUE(Beating());
  using NtFn = LONG(NTAPI*)(HANDLE);
  HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  auto suspend = reinterpret_cast<NtFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtSuspendProcess")));
  auto resume = reinterpret_cast<NtFn>(reinterpret_cast<void*>(GetProcAddress(ntdll, "NtResumeProcess")));
  HANDLE h = OpenProcess(PROCESS_SUSPEND_RESUME, FALSE, pid);
  ASSERT_NE(h, nullptr);
  // Suspended as often as the system allows: one more suspension is refused.
  int times = 0;
  while (times < 1000 && suspend(h) == 0) ++times;
  ASSERT_LT(times, 1000) << "the system never refused a suspension";

  Click(mw::按钮_暂停游戏);
  EXPECT_FALSE(mw->game.paused);
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "无法暂停游戏。");
  EXPECT_EQ(prompter.messages[0].title, "错误");

  for (int i = 0; i < times; ++i) resume(h);
  CloseHandle(h);
  ASSERT_TRUE(Beating());
  // The next press pauses as ever.
  prompter.messages.clear();
  Click(mw::按钮_暂停游戏);
  EXPECT_TRUE(mw->game.paused);
  EXPECT_FALSE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_TRUE(Frozen());
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

// Without a worker thread, each action says so and leaves the game and the record alone.
TEST_F(GameControlTest, AnActionWithoutAWorkerSaysSoAndChangesNothing) {
  OpenWithGameRoot();
  SetSetting("ScreenshotPath", Temp("shots") + "\\");
  CreateDir(Temp("shots"));
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  const std::string busy = "\r\n系统资源不足，请稍后再试。";
  struct Row {
    const char* name;
    int button;
    std::string said;
  } rows[] = {
      {"run", mw::按钮_重启游戏, "无法启动游戏。" + busy},
      {"pause", mw::按钮_暂停游戏, "无法暂停游戏。" + busy},
      {"hide", mw::按钮_隐藏游戏, "无法隐藏游戏。" + busy},
      {"kill", mw::按钮_终止游戏, "无法关闭游戏。" + busy},
      {"screenshot", mw::按钮_游戏截图, "无法截图。" + busy},
  };
  FailWorkerStartsForTests(true);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    prompter.messages.clear();
    Click(r.button);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, r.said);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_FALSE(mw->game.restarting);
    EXPECT_FALSE(mw->game.paused);
    EXPECT_FALSE(mw->game.hidden);
    EXPECT_FALSE(mw->game.toggling);
    EXPECT_TRUE(IsEnabled(Button(mw::按钮_暂停游戏)));
    EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
    EXPECT_TRUE(IsWindowVisible(mw->hwnd));
    EXPECT_TRUE(IsWindowVisible(game));
    EXPECT_TRUE(Alive(pid));
  }
  FailWorkerStartsForTests(false);
  EXPECT_TRUE(started.empty());
  bool any = false;
  ForEachFound(W(Temp("shots") + "\\*"), [&](const WIN32_FIND_DATAW&) { return !(any = true); });
  EXPECT_FALSE(any) << "a picture was taken";
  EXPECT_TRUE(Beating());
  // With workers again the same press works.
  Click(mw::按钮_暂停游戏);
  EXPECT_TRUE(mw->game.paused);
}

// Closing while a hide is still on its way: whichever ends first, the game is left running
// and visible.
TEST_F(GameControlTest, ClosingWhileAHideIsUnderWayLeavesTheGameRunningAndShown) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  game::HideToggle(mw->game);
  CloseMain();
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(Beating());
  EXPECT_TRUE(IsWindowVisible(game));
}

// After a slot change of the one-key save the question waits on a worker, so the label
// keeps moving; the answer's restart runs on the UI thread.
TEST_F(GameControlTest, SlotChangeAsksOffTheUiThreadAndRestartsOnlyOnOk) {
  OpenWithGameRoot();
  const std::string scripts = root + "\\data\\scripts";
  ASSERT_TRUE(CreateDir(root + "\\data"));
  ASSERT_TRUE(CreateDir(scripts));
  WriteFile(scripts + "\\OneKeySave.lua", patches::OneKeySaveScript(5, true));
  const std::string question(patches::kSlotChangedRestart);
  struct Row {
    const char* name;
    bool game;
    int answer;
    size_t asked, starts;
  } rows[] = {
      {"no game: no question", false, IDOK, 0, 0},
      {"Cancel", true, IDCANCEL, 1, 0},
      {"OK", true, IDOK, 1, 1},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    DWORD pid = r.game ? StartGame() : 0;
    prompter.messages.clear();
    prompter.answers = {r.answer};
    started.clear();
    RunCommand(*mw, mw::按钮7);
    RunTimer(*mw, kSlotNoticeGrow);  // the label's first step asks
    ASSERT_TRUE(PumpUntilWorkDone());
    ASSERT_EQ(prompter.messages.size(), r.asked);
    if (r.asked) {
      EXPECT_EQ(prompter.messages[0].text, question);
      EXPECT_NE(prompter.messages[0].thread, GetCurrentThreadId());
    }
    EXPECT_EQ(started.size(), r.starts);
    EXPECT_FALSE(mw->game.restarting);
    if (pid) EndAll(proc::kGameExe);
  }
}

}  // namespace
}  // namespace lk::test
