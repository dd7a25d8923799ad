// Arrangement, half-transparency and the interface script of the real program.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "base/ids.h"
#include "e2e/driver.h"

#include <windows.h>

namespace lk::e2e {
namespace {

// Drives the program's window menu and checks three presentation settings by both what the window
// shows and what the settings store holds. Each test starts a fresh program on a reset data
// folder, posts menu commands, polls until the window has changed, then closes it and waits for
// the exit. GameVersion is written before the start, and a test that restarts the program keeps
// the same folder, so stored values carry over between the two runs.
class PresentationE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataFolder();
    WriteSetting("GameVersion", "11+");
  }
  void TearDown() override { ResetDataFolder(); }

  // Uses EXPECT because gtest's fatal assertions need a void function. The result can therefore be
  // null after a failed start, and callers must check it before use.
  HWND StartMain(App& app) {
    HWND main = nullptr;
    EXPECT_TRUE(app.Start());
    EXPECT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
    return main;
  }
  static SIZE SizeOf(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  // A window without the layered style counts as opaque, 255. A failed query gives -1, which
  // matches no expected level, so a wait on it keeps polling.
  static int Alpha(HWND w) {
    if (!(GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
    BYTE a = 0;
    DWORD flags = 0;
    if (!GetLayeredWindowAttributes(w, nullptr, &a, &flags)) return -1;
    return a;
  }
  // Keyed by control id, so the maps from two moments can be compared whole; children sharing an
  // id would overwrite one another.
  static std::map<int, std::string> Captions(HWND main) {
    std::map<int, std::string> all;
    for (HWND c = GetWindow(main, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT)) all[GetDlgCtrlID(c)] = Text(c);
    all.erase(mw::标签1);  // the save status, refreshed by its timer meanwhile
    return all;
  }
};

TEST_F(PresentationE2E, VerticalArrangementComesBackHorizontalAfterARestart) {
  {
    App app;
    HWND main = StartMain(app);
    ASSERT_NE(main, nullptr);
    Menu(main, mi::竖);
    ASSERT_TRUE(WaitFor([&] { return IsWindowVisible(Control(main, mw::按钮_AdvMODE2)) != FALSE; }));
    EXPECT_EQ(SizeOf(main).cx, 278);
    EXPECT_EQ(SizeOf(main).cy, 322);
    EXPECT_FALSE(IsWindowVisible(Control(main, mw::按钮_AdvMODE)));
    EXPECT_EQ(ReadSetting("Layout"), "1");
    PostMessageW(main, WM_CLOSE, 0, 0);
    ASSERT_TRUE(app.WaitExit());
  }
  // The first App went out of scope above, after its exit, so this run sees only what the first
  // left in the settings.
  App app;
  HWND main = StartMain(app);
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(ReadSetting("Layout"), "0");
  EXPECT_EQ(SizeOf(main).cx, 302);
  EXPECT_TRUE(IsWindowVisible(Control(main, mw::按钮_AdvMODE)));
  EXPECT_FALSE(IsWindowVisible(Control(main, mw::按钮_AdvMODE2)));
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(PresentationE2E, HalfTransparentModeDimsTo160AndBackTo255) {
  App app;
  HWND main = StartMain(app);
  ASSERT_NE(main, nullptr);
  Menu(main, mi::半透明模式);
  ASSERT_TRUE(WaitFor([&] { return Alpha(main) == 160; }));
  EXPECT_EQ(ReadSetting("Alpha"), "1");
  // Reaching 160 could be one moment of a fade still running; the level must also hold after 30 ms
  // of timer time.
  ASSERT_TRUE(WaitTimerTick(main, 3 * 10));  // three steps of the 10 ms fade later
  EXPECT_EQ(Alpha(main), 160);
  Menu(main, mi::半透明模式);
  ASSERT_TRUE(WaitFor([&] { return Alpha(main) == 255; }));
  EXPECT_EQ(ReadSetting("Alpha"), "0");
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

TEST_F(PresentationE2E, SwitchingTheScriptTwiceReturnsEveryCaption) {
  App app;
  HWND main = StartMain(app);
  ASSERT_NE(main, nullptr);
  auto before = Captions(main);
  Menu(main, mi::正體字介面);
  HWND setKeys = Control(main, mw::按钮5);
  ASSERT_TRUE(WaitFor([&] { return Text(setKeys) == "設置"; }));
  EXPECT_EQ(ReadSetting("CHT"), "1");
  // The caption changes before the fade has finished, so full brightness is awaited before the
  // next switch.
  ASSERT_TRUE(WaitFor([&] { return Alpha(main) == 255; }));  // brightened again
  Menu(main, mi::正體字介面);
  ASSERT_TRUE(WaitFor([&] { return Text(setKeys) == "设置"; }));
  ASSERT_TRUE(WaitFor([&] { return Alpha(main) == 255; }));
  EXPECT_EQ(ReadSetting("CHT"), "0");
  EXPECT_EQ(Captions(main), before);

  // Half-transparent: at once, without the dimming.
  Menu(main, mi::半透明模式);
  ASSERT_TRUE(WaitFor([&] { return Alpha(main) == 160; }));
  Menu(main, mi::正體字介面);
  ASSERT_TRUE(WaitFor([&] { return Text(setKeys) == "設置"; }));
  // Read once without polling, since a wait would hide a passing dip.
  EXPECT_EQ(Alpha(main), 160);
  PostMessageW(main, WM_CLOSE, 0, 0);
  EXPECT_TRUE(app.WaitExit());
}

}  // namespace
}  // namespace lk::e2e
