// A game the system does not let this program touch (it runs as administrator, this
// program does not): every action says so and leaves the game as it is. And clicks in
// the game window's own pixels when the game is not DPI-aware.
#include "game_fixture.h"

#include <cmath>
#include <set>

#include "game/core/control_text.h"

namespace lk::test {
namespace {

class GameRightsTest : public GameControlTest {
 protected:
  void TearDown() override {
    proc::SetOpenProcessFailureForTests(nullptr);
    game::SetClickPosterForTests(nullptr);
    game::SetClickDpiCallsForTests(nullptr);
    GameControlTest::TearDown();
  }
  // Opens of the game's process fail with error; the rights asked for are recorded.
  void RefuseOpens(DWORD gamePid, DWORD error) {
    proc::SetOpenProcessFailureForTests([this, gamePid, error](DWORD pid, DWORD rights) -> DWORD {
      if (pid != gamePid) return 0;
      asked.insert(rights);
      return error;
    });
  }
  bool ClickerOn() { return mw->TimerRunning(kAutoClick); }
  int Clicks(const std::string& what) {
    std::string log = ReadShared(bin + "\\fake_input.log");
    int n = 0;
    for (size_t at = 0; (at = log.find(what, at)) != std::string::npos; at += 1) ++n;
    return n;
  }
  std::string LastClick() {
    std::string log = ReadShared(bin + "\\fake_input.log");
    size_t at = log.rfind("WM_LBUTTONDOWN");
    return at == std::string::npos ? "" : log.substr(at, log.find('\n', at) + 1 - at);
  }
  std::set<DWORD> asked;
};

TEST_F(GameRightsTest, AGameWithHigherRightsIsSaidAndLeftAsItIs) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  RefuseOpens(pid, ERROR_ACCESS_DENIED);
  struct Row {
    const char* name;
    int button;
    DWORD rights;  // what the action asked for, and nothing more
  } rows[] = {
      {"pause", mw::按钮_暂停游戏, PROCESS_SUSPEND_RESUME},
      {"hide", mw::按钮_隐藏游戏, PROCESS_SUSPEND_RESUME},
      {"force close", mw::按钮_终止游戏, PROCESS_TERMINATE},
      {"restart", mw::按钮_重启游戏, PROCESS_TERMINATE},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    prompter.messages.clear();
    asked.clear();
    started.clear();

    Click(r.button);

    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, game::kGameElevatedText);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(asked, std::set<DWORD>{r.rights});
    EXPECT_TRUE(started.empty()) << "a second game was started beside the first";
    EXPECT_FALSE(mw->game.paused);
    EXPECT_FALSE(mw->game.hidden);
    EXPECT_TRUE(IsWindowVisible(game));
    EXPECT_TRUE(IsWindowVisible(mw->hwnd));
    EXPECT_TRUE(IsEnabled(Button(mw::按钮_暂停游戏)));
    EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
    EXPECT_TRUE(Alive(pid));
  }
  EXPECT_TRUE(Beating());

  // Another refusal to end the game is said in plain words.
  RefuseOpens(pid, ERROR_GEN_FAILURE);
  prompter.messages.clear();
  game::ForceClose(mw->game, game::From::Hotkey);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(prompter.LastText(), game::kCannotEndGameText);
  EXPECT_TRUE(Alive(pid));

  // With the rights back, the same buttons act again, quietly.
  proc::SetOpenProcessFailureForTests(nullptr);
  prompter.messages.clear();
  Click(mw::按钮_暂停游戏);
  EXPECT_TRUE(mw->game.paused);
  Click(mw::按钮_暂停游戏);
  Click(mw::按钮_终止游戏);
  EXPECT_TRUE(Ends(pid));
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
}

TEST_F(GameRightsTest, RefusedClicksStopTheClickerAndAreSaidOnce) {
  OpenWithGameRoot();
  StartGame();
  Poll();
  ASSERT_NE(mw->game.gameWindow, nullptr);
  int posted = 0;
  game::SetClickPosterForTests([&](HWND, UINT, WPARAM, LPARAM) -> BOOL {
    ++posted;
    SetLastError(ERROR_ACCESS_DENIED);  // what the system answers a game of higher rights
    return FALSE;
  });
  game::ClickerToggle(mw->game);
  ASSERT_TRUE(PumpUntilWorkDone());
  ASSERT_TRUE(ClickerOn());

  for (int tick = 0; tick < 3; ++tick) {
    Sleep(60);  // a click is due
    RunTimer(*mw, kAutoClick);
  }

  EXPECT_FALSE(ClickerOn());
  EXPECT_EQ(posted, 1);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, std::string(game::kClicksRefusedText) + "\r\n" + game::kGameElevatedText);
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_TRUE(IsEnabled(Button(mw::选择框2)));
  EXPECT_TRUE(IsEnabled(Button(mw::组合框_C)));

  // Delivered again, the clicker starts as ever.
  game::SetClickPosterForTests(nullptr);
  game::ClickerToggle(mw->game);
  ASSERT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(ClickerOn());
  game::ClickerToggle(mw->game);
}

// What the per-monitor DPI calls of Windows 10 would answer for a game that is not
// DPI-aware on a monitor at 150 %.
UINT WINAPI UnawareWindowDpi(HWND) { return 96; }
HRESULT WINAPI MonitorAt150(HMONITOR, int, UINT* x, UINT* y) {
  *x = *y = 144;
  return S_OK;
}

TEST_F(GameRightsTest, ClicksLandInTheGameWindowsOwnPixels) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  POINT origin{0, 0};
  ClientToScreen(game, &origin);
  SetCursorPos(origin.x + 60, origin.y + 30);

  const game::ClickDpiCalls windows10{UnawareWindowDpi, MonitorAt150};
  const game::ClickDpiCalls windows7{};  // neither call exists
  struct Row {
    const char* name;
    const game::ClickDpiCalls* calls;
    double scale;  // game pixels per physical pixel
  } rows[] = {
      {"not DPI-aware at 150 %", &windows10, 96.0 / 144.0},
      {"Windows 7", &windows7, 1.0},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    game::SetClickDpiCallsForTests(r.calls);
    // Wine may still move the cursor back from an earlier test's place: the click is
    // checked against where the cursor was, unchanged, around the tick.
    std::string expected;
    for (int attempt = 0; attempt < 20 && expected.empty(); ++attempt) {
      POINT before, after;
      GetCursorPos(&before);
      game::ClickerToggle(mw->game);
      ASSERT_TRUE(PumpUntilWorkDone());
      ASSERT_TRUE(ClickerOn());
      Sleep(60);  // a click is due
      RunTimer(*mw, kAutoClick);
      game::ClickerToggle(mw->game);
      GetCursorPos(&after);
      if (before.x != after.x || before.y != after.y) continue;
      expected = "WM_LBUTTONDOWN " + std::to_string(std::lround((before.x - origin.x) * r.scale)) + " " +
                 std::to_string(std::lround((before.y - origin.y) * r.scale)) + "\r\n";
    }
    ASSERT_FALSE(expected.empty()) << "the cursor never kept still";
    // The click of the last attempt is the last in the game's log.
    EXPECT_TRUE(Eventually([&] { return LastClick() == expected; })) << ReadShared(bin + "\\fake_input.log");
  }
}

}  // namespace
}  // namespace lk::test
