// Starting the game when the game's bin folder does not keep the launcher, or keeps
// another program under its name: the running game is ended only for a start that can
// happen, and the game then starts directly from bin.
#include "game_fixture.h"

#include "game/core/control_text.h"

namespace lk::test {
namespace {

// A file held open by this test without sharing: nobody can replace, read or run it.
struct HeldFile {
  explicit HeldFile(const std::string& path)
      : h(CreateFileW(W(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr)) {}
  ~HeldFile() {
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
  }
  HANDLE h;
};

std::string CwdOfLaunchedGame(const std::string& bin) {
  std::string cwd;
  Eventually([&] { return !(cwd = ReadShared(bin + "\\fake_cwd.txt")).empty(); });
  return cwd;
}

TEST_F(GameControlTest, ALauncherThatIsNotOursIsWrittenAnewBeforeItRuns) {
  OpenWithGameRoot();
  SetProgramStarterForTests(nullptr);
  struct Row {
    const char* name;
    std::string bytes;
  } rows[] = {
      {"empty after a full disk", ""},
      {"another program", ReadFile(FakeGameImage())},
      {"a shortened copy", LauncherImage().substr(0, LauncherImage().size() / 2)},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    WriteFile(game::LauncherPath(root), r.bytes);
    RemoveFile(bin + "\\fake_pid.txt");
    prompter.messages.clear();

    Click(mw::按钮_重启游戏);

    EXPECT_EQ(ReadFile(game::LauncherPath(root)), LauncherImage());
    DWORD pid = LaunchedGame();
    ASSERT_NE(pid, 0u);
    EXPECT_TRUE(SamePath(FromUtf8(CwdOfLaunchedGame(bin)), W(bin)));
    EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
    EndAll(proc::kGameExe);
  }
}

TEST_F(GameControlTest, WhenBinKeepsNoLauncherTheGameRestartsDirectlyFromBin) {
  OpenWithGameRoot();
  SetProgramStarterForTests(nullptr);
  DWORD first = StartGame();
  ASSERT_NE(first, 0u);
  RemoveFile(bin + "\\fake_pid.txt");
  RemoveFile(bin + "\\fake_cwd.txt");
  {
    // The 0-byte launcher cannot be replaced (as when a scanner holds it).
    HeldFile held(game::LauncherPath(root));
    ASSERT_NE(held.h, INVALID_HANDLE_VALUE);

    game::RunOrRestart(mw->game, game::From::Hotkey);
    EXPECT_TRUE(PumpUntilWorkDone());

    EXPECT_TRUE(Ends(first));
    DWORD second = LaunchedGame();
    ASSERT_NE(second, 0u);
    EXPECT_NE(second, first);
    EXPECT_TRUE(SamePath(FromUtf8(CwdOfLaunchedGame(bin)), W(bin))) << "the game must run in its bin folder";
    EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  }
  EXPECT_FALSE(mw->game.restarting);
}

// The same with a launcher that the host's immutable flag keeps as it is, empty.
TEST_F(GameControlTest, ALauncherThatCannotBeReplacedIsPassedBy) {
  OpenWithGameRoot();
  SetProgramStarterForTests(nullptr);
  WriteFile(game::LauncherPath(root), "");
  {
    Immutable frozen(game::LauncherPath(root));
    if (!frozen.ok) GTEST_SKIP() << "the host cannot make a file immutable";

    Click(mw::按钮_重启游戏);

    EXPECT_NE(LaunchedGame(), 0u);
    EXPECT_TRUE(SamePath(FromUtf8(CwdOfLaunchedGame(bin)), W(bin)));
    EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
    EXPECT_EQ(ReadFile(game::LauncherPath(root)), "");
  }
  // Nothing of the failed write is left in bin.
  std::vector<std::string> names;
  ForEachFound(W(bin + "\\*"), [&](const WIN32_FIND_DATAW& fd) {
    names.push_back(A(fd.cFileName));
    return true;
  });
  for (const std::string& n : names)
    EXPECT_TRUE(n == "dontstarve_steam.exe" || n == "Larderkeep_DSLauncher.exe" || n.rfind("fake_", 0) == 0) << n;
}

TEST_F(GameControlTest, ARestartThatCouldStartNothingLeavesTheGameRunning) {
  OpenWithGameRoot();
  DWORD running = StartFake(Temp("elsewhere"), proc::kGameExe);
  ASSERT_NE(running, 0u);
  {
    HeldFile launcher(game::LauncherPath(root));
    HeldFile exe(game::GameExePath(root));
    ASSERT_NE(launcher.h, INVALID_HANDLE_VALUE);
    ASSERT_NE(exe.h, INVALID_HANDLE_VALUE);

    Click(mw::按钮_重启游戏);

    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(prompter.messages[0].text, "无法启动游戏。\r\n启动器无法写入:\r\n" + game::LauncherPath(root) +
                                             "\r\n游戏程序也无法打开:\r\n" + game::GameExePath(root));
    EXPECT_TRUE(started.empty());
    EXPECT_TRUE(Alive(running));
  }
}

TEST_F(GameControlTest, ALauncherThatWillNotRunFallsBackToTheGameAndAFailureIsSaid) {
  OpenWithGameRoot();
  const std::string launcher = game::LauncherPath(root), exe = game::GameExePath(root);
  for (bool gameStarts : {true, false}) {
    SCOPED_TRACE(gameStarts ? "the game starts" : "nothing starts");
    started.clear();
    prompter.messages.clear();
    SetProgramStarterForTests([&](const std::string& path, unsigned) {
      started.push_back(path);
      return gameStarts && path == exe;
    });

    Click(mw::按钮_重启游戏);

    EXPECT_EQ(started, (std::vector<std::string>{launcher, exe}));
    if (gameStarts) {
      EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
    } else {
      ASSERT_EQ(prompter.messages.size(), 1u);
      EXPECT_EQ(prompter.messages[0].title, "错误");
      EXPECT_EQ(prompter.messages[0].text, "无法启动游戏。\r\n启动器和游戏程序都无法运行:\r\n" + launcher + "\r\n" + exe);
    }
    EXPECT_FALSE(mw->game.restarting);
  }
}

}  // namespace
}  // namespace lk::test
