// Game-window transparency, the sliding panel and the auto-clicker with its notice, on
// the real main window and the fake game.
#include "game_fixture.h"

#include <commctrl.h>

namespace lk::test {
namespace {

class GameWindowTest : public GameControlTest {
 protected:
  static int AlphaOf(HWND w) {
    BYTE alpha = 0;
    DWORD flags = 0;
    if (!(GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) return -1;
    if (!GetLayeredWindowAttributes(w, nullptr, &alpha, &flags) || !(flags & LWA_ALPHA)) return -1;
    return alpha;
  }
  int PanelLeft() {
    RECT r;
    GetWindowRect(Button(mw::分组框3), &r);
    MapWindowPoints(nullptr, mw->hwnd, (POINT*)&r, 2);
    return r.left;
  }
  int Slider() { return (int)SendMessageW(Button(mw::滑块条1), TBM_GETPOS, 0, 0); }
  void Slide(int pos) {
    SendMessageW(Button(mw::滑块条1), TBM_SETPOS, TRUE, pos);
    SendMessageW(mw->hwnd, WM_HSCROLL, MAKEWPARAM(TB_THUMBPOSITION, pos), (LPARAM)Button(mw::滑块条1));
  }
  bool ClickerOn() { return mw->TimerRunning(kAutoClick); }
  int Clicks(const char* what) {
    std::string log = ReadShared(bin + "\\fake_input.log");
    int n = 0;
    for (size_t at = 0; (at = log.find(what, at)) != std::string::npos; at += 1) ++n;
    return n;
  }
};

TEST_F(GameWindowTest, TransparencyBoxAndSliderSetTheGameWindowsOpacity) {
  OpenWithGameRoot();
  EXPECT_EQ(Slider(), 150);
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(AlphaOf(game), -1) << "not layered before it is asked for";
  // The game's own extended style, with bits of its own that must survive.
  SetWindowLongPtrW(game, GWL_EXSTYLE, GetWindowLongPtrW(game, GWL_EXSTYLE) | WS_EX_ACCEPTFILES | WS_EX_APPWINDOW);
  const LONG_PTR own = GetWindowLongPtrW(game, GWL_EXSTYLE);
  ASSERT_EQ(own & (WS_EX_ACCEPTFILES | WS_EX_APPWINDOW), WS_EX_ACCEPTFILES | WS_EX_APPWINDOW);

  Click(mw::选择框3);
  EXPECT_EQ(Setting("GameHyalinize"), "1");
  EXPECT_EQ(AlphaOf(game), 150);
  EXPECT_EQ(GetWindowLongPtrW(game, GWL_EXSTYLE), own | WS_EX_LAYERED);
  EXPECT_TRUE(mw->game.transparencyApplied);
  Slide(90);
  EXPECT_EQ(AlphaOf(game), 90);
  Click(mw::选择框3);
  EXPECT_EQ(Setting("GameHyalinize"), "0");
  EXPECT_EQ(GetWindowLongPtrW(game, GWL_EXSTYLE), own) << "its own style back, not layered";
  EXPECT_FALSE(mw->game.transparencyApplied);
  Slide(40);  // off: the slider leaves the game alone
  EXPECT_EQ(GetWindowLongPtrW(game, GWL_EXSTYLE), own);

  // Closing stores the slider and gives the game its style back; the next start puts the
  // slider back and the poll applies it.
  Click(mw::选择框3);
  EXPECT_EQ(AlphaOf(game), 40);
  CloseMain();
  EXPECT_EQ(Setting("GameAlpha"), "40");
  EXPECT_EQ(GetWindowLongPtrW(game, GWL_EXSTYLE), own);
  OpenMain();
  EXPECT_EQ(Slider(), 40);
  EXPECT_TRUE(IsChecked(Button(mw::选择框3)));
  Poll();
  EXPECT_EQ(AlphaOf(game), 40);
  EXPECT_EQ(GetWindowLongPtrW(game, GWL_EXSTYLE), own | WS_EX_LAYERED);
}

TEST_F(GameWindowTest, AGameThatIsLayeredItselfGetsItsOwnOpacityBack) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  SetWindowLongPtrW(game, GWL_EXSTYLE, GetWindowLongPtrW(game, GWL_EXSTYLE) | WS_EX_LAYERED);
  ASSERT_TRUE(SetLayeredWindowAttributes(game, 0, 230, LWA_ALPHA));
  const LONG_PTR own = GetWindowLongPtrW(game, GWL_EXSTYLE);
  Click(mw::选择框3);
  EXPECT_EQ(AlphaOf(game), 150);
  Click(mw::选择框3);
  EXPECT_EQ(GetWindowLongPtrW(game, GWL_EXSTYLE), own);
  EXPECT_EQ(AlphaOf(game), 230);
}

TEST_F(GameWindowTest, ThePollMakesANewGameTransparentOnce) {
  OpenWithGameRoot();
  Click(mw::选择框3);  // no game yet: only stored
  EXPECT_FALSE(mw->game.transparencyApplied);
  DWORD pid = StartGame();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  EXPECT_EQ(AlphaOf(game), -1);
  Poll();
  EXPECT_TRUE(mw->game.transparencyApplied);
  EXPECT_EQ(AlphaOf(game), 150);
  // Applied once per game: a later change of the window is left alone by the poll.
  SetLayeredWindowAttributes(game, 0, 200, LWA_ALPHA);
  Poll();
  EXPECT_EQ(AlphaOf(game), 200);
}

TEST_F(GameWindowTest, PanelSlidesInAndOutStepByStep) {
  OpenWithGameRoot();
  HWND button = Button(mw::按钮_游戏透明度);
  ASSERT_EQ(PanelLeft(), 696);
  struct Way {
    int timer;
    std::vector<int> lefts;
    const char* caption;
  };
  std::vector<int> in, out;
  for (int left = 696, c = 19; c >= 0; --c) in.push_back(left -= c);
  for (int left = 506, c = 1; c <= 20; ++c) out.push_back(c == 20 ? 696 : left += c);
  const Way ways[] = {{kPanelSlideIn, in, "收回"}, {kPanelSlideOut, out, "游戏透明度调节"}};
  for (const Way& w : ways) {
    SCOPED_TRACE(w.caption);
    // No pumping: the slide's 1 ms ticks are run by hand below.
    SendMessageW(button, BM_CLICK, 0, 0);
    EXPECT_TRUE(mw->TimerRunning(w.timer));
    std::vector<int> seen;
    for (size_t i = 0; i < w.lefts.size(); ++i) {
      EXPECT_FALSE(IsEnabled(button));
      RunTimer(*mw, w.timer);
      seen.push_back(PanelLeft());
    }
    EXPECT_EQ(seen, w.lefts);
    EXPECT_FALSE(mw->TimerRunning(w.timer));
    EXPECT_TRUE(IsEnabled(button));
    EXPECT_EQ(GetText(button), w.caption);
    // The box's controls travel with it.
    RECT box, check;
    GetWindowRect(Button(mw::分组框3), &box);
    GetWindowRect(Button(mw::选择框3), &check);
    EXPECT_EQ(check.left - box.left, 9);
  }
}

TEST_F(GameWindowTest, ClickerTogglesClicksAtTheCursorAndFadesItsNotice) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  HWND notice = mw->game.indicator;
  ASSERT_NE(notice, nullptr);
  EXPECT_EQ(AlphaOf(notice), 0);
  // Hidden while there is nothing to see: a shown notice without a title would be the
  // window a second copy's single-instance check finds first.
  EXPECT_FALSE(IsWindowVisible(notice));
  EXPECT_TRUE(GetWindowLongPtrW(notice, GWL_EXSTYLE) & WS_EX_TRANSPARENT);
  RECT nr;
  GetWindowRect(notice, &nr);
  EXPECT_EQ(nr.right - nr.left, 105);
  EXPECT_EQ(nr.bottom - nr.top, 41);

  game::ClickerToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_TRUE(ClickerOn());
  EXPECT_FALSE(IsEnabled(Button(mw::选择框2)));
  EXPECT_FALSE(IsEnabled(Button(mw::组合框_C)));

  // The notice fades in, tick by tick of its 10 ms timer, and stops at 195.
  std::vector<int> fadeIn;
  for (int i = 0; i < 14; ++i) {
    SendMessageW(notice, WM_TIMER, 1, 0);
    fadeIn.push_back(AlphaOf(notice));
  }
  EXPECT_EQ(fadeIn, (std::vector<int>{3, 8, 15, 24, 35, 48, 63, 80, 99, 120, 143, 168, 195, 195}));
  // Shown by its placement tick while the game is in front.
  SetForegroundWindow(game);
  ASSERT_TRUE(Eventually([&] { return GetForegroundWindow() == game; }));
  SendMessageW(notice, WM_TIMER, 2, 0);
  EXPECT_TRUE(IsWindowVisible(notice));

  // Clicks land at the cursor, in the game's client coordinates.
  POINT origin{0, 0};
  ClientToScreen(game, &origin);
  SetCursorPos(origin.x + 40, origin.y + 30);
  int before = Clicks("WM_LBUTTONDOWN");
  Sleep(120);  // two periods of the click timer are due
  RunTimer(*mw, kAutoClick);
  EXPECT_TRUE(Eventually([&] { return Clicks("WM_LBUTTONDOWN 40 30") >= 2; }));
  EXPECT_TRUE(Eventually([&] { return Clicks("WM_LBUTTONUP 40 30") >= 2; }));
  EXPECT_EQ(Clicks("WM_LBUTTONDOWN") - before, 2);

  // Stopped on this thread: pumping messages here would let the fade timer run ahead.
  game::ClickerToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(ClickerOn());
  EXPECT_TRUE(IsEnabled(Button(mw::选择框2)));
  EXPECT_TRUE(IsEnabled(Button(mw::组合框_C)));
  std::vector<int> fadeOut;
  for (int i = 0; i < 10; ++i) {
    SendMessageW(notice, WM_TIMER, 1, 0);
    fadeOut.push_back(AlphaOf(notice));
  }
  EXPECT_EQ(fadeOut, (std::vector<int>{169, 144, 120, 97, 75, 54, 34, 15, 0, 0}));
}

TEST_F(GameWindowTest, ClickerNeedsItsBoxAndTheGameAndStopsWithTheGame) {
  OpenWithGameRoot();
  game::ClickerToggle(mw->game);  // no game
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(ClickerOn());

  StartGame();
  Poll();
  Click(mw::选择框2);
  EXPECT_EQ(Setting("AutoClick"), "false");
  EXPECT_FALSE(IsEnabled(Button(mw::组合框_C)));
  game::ClickerToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(ClickerOn());
  Click(mw::选择框2);
  EXPECT_EQ(Setting("AutoClick"), "true");
  EXPECT_TRUE(IsEnabled(Button(mw::组合框_C)));

  // Force close stops it at once.
  game::ClickerToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  ASSERT_TRUE(ClickerOn());
  game::ForceClose(mw->game, game::From::Hotkey);
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_FALSE(ClickerOn());
  EXPECT_TRUE(IsEnabled(Button(mw::选择框2)));

  // A game that ends by itself: the next poll stops it.
  DWORD pid = StartGame();
  game::ClickerToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  ASSERT_TRUE(ClickerOn());
  EndAll(proc::kGameExe);
  EXPECT_TRUE(Ends(pid));
  Poll();
  EXPECT_FALSE(ClickerOn());

  // "启用" off is kept at the next start.
  Click(mw::选择框2);
  CloseMain();
  OpenMain();
  EXPECT_FALSE(IsChecked(Button(mw::选择框2)));
  EXPECT_FALSE(IsEnabled(Button(mw::组合框_C)));
}

}  // namespace
}  // namespace lk::test
