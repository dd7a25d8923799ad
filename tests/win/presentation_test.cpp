// The main window's presentation: widened or narrow, the two arrangements,
// half-transparency and the interface script.
#include <windows.h>

#include <map>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "base/core/textconv.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "support.h"
#include "ui/changelog_window.h"

namespace lk::test {
namespace {

namespace set = settings;

// Drives a real main window through its menu and button commands, then reads the result back from
// Windows itself: sizes, positions, captions, visibility and opacity. Each test opens the window
// with OpenMain, and a stored setting that should shape the start must be written before that
// call. Commands store their setting at once, while fades advance only as RunFade plays their
// timer ticks, so checks on a finished fade come after it. Captions takes snapshots of the
// interface text that can be compared before and after a script switch.
class PresentationTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    set::PrepareDataFolder();
    SetSetting("GameVersion", "11+");
  }
  // The script state is set through free functions rather than through the window, so closing the
  // window does not reset it. Without these two calls a test that turned traditional script on
  // could pass it on to the next test. The base class tears down first, so the reset comes last.
  void TearDown() override {
    AppTest::TearDown();
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
  }
  // Gives the top left corner in the client coordinates of the main window, so the result does not
  // depend on where the window stands on the screen. The count of 2 maps the RECT as two points.
  // Hidden controls have a position too.
  POINT At(int id) {
    RECT r;
    GetWindowRect(mw->Ctl(id), &r);
    MapWindowPoints(nullptr, mw->hwnd, (POINT*)&r, 2);
    return {r.left, r.top};
  }
  SIZE WindowSize() {
    RECT r;
    GetWindowRect(mw->hwnd, &r);
    return {r.right - r.left, r.bottom - r.top};
  }
  // A window without the layered style is fully opaque and counts as 255. If the style is set but
  // no opacity can be read, the result stays 0, which no check here accepts as an end value.
  int Alpha() {
    BYTE a = 0;
    DWORD flags = 0;
    if (!(GetWindowLongW(mw->hwnd, GWL_EXSTYLE) & WS_EX_LAYERED)) return 255;
    GetLayeredWindowAttributes(mw->hwnd, nullptr, &a, &flags);
    return a;
  }
  // Runs a fade timer's ticks until it stops; the opacities applied.
  std::vector<int> RunFade(int timer) {
    // One entry is added after each tick, including the tick that stops the timer. The limit of
    // 200 ends the loop if a fade never stops. The list is empty when the timer is not running, so
    // the fade must have been started before a caller uses back().
    std::vector<int> applied;
    for (int i = 0; i < 200 && mw->TimerRunning(timer); ++i) {
      RunTimer(*mw, timer);
      applied.push_back(Alpha());
    }
    return applied;
  }
  // Every caption of the main window's controls and menus.
  std::map<std::string, std::string> Captions() {
    // Keys come from control ids and menu positions, not from the text, so the same item keeps its
    // key when its caption is converted. Only direct children of the window are walked.
    std::map<std::string, std::string> all;
    for (HWND c = GetWindow(mw->hwnd, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
      all["ctl" + std::to_string(GetDlgCtrlID(c))] = GetText(c);
    AddMenu(mw->menuBar, "menu", all);
    return all;
  }
  // Goes by position because an entry that opens a submenu is reached that way, and recurses with
  // the path as prefix: the third entry of the first menu is "menu/0/2". Entries without text are
  // stored as empty strings and still count towards the size of the map.
  void AddMenu(HMENU m, const std::string& path, std::map<std::string, std::string>& all) {
    for (int i = 0; i < GetMenuItemCount(m); ++i) {
      wchar_t buf[128] = {};
      GetMenuStringW(m, i, buf, 128, MF_BYPOSITION);
      std::string key = path + "/" + std::to_string(i);
      all[key] = A(buf);
      if (HMENU sub = GetSubMenu(m, i)) AddMenu(sub, key, all);
    }
  }
};

TEST_F(PresentationTest, WidenToggleShowsTheAdvancedAreaAndRemembersIt) {
  OpenMain();
  EXPECT_EQ(WindowSize().cx, kNarrowWidth);
  RunCommand(*mw, mw::按钮_AdvMODE);
  EXPECT_EQ(WindowSize().cx, kWideWidth);
  EXPECT_EQ(WindowSize().cy, kWindowHeight);
  EXPECT_EQ(Setting("ADV"), "1");
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_AdvMODE)), "╱\r\nA\r\nD\r\nV\r\n╲");
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::分组框2)));
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::按钮5)));
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::组合框_R)));  // only while keys are edited
  EXPECT_EQ(GetFocus(), mw->Ctl(mw::按钮6));

  RunCommand(*mw, mw::按钮_AdvMODE);
  EXPECT_EQ(WindowSize().cx, kNarrowWidth);
  EXPECT_EQ(Setting("ADV"), "0");
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_AdvMODE)), "╲\r\nA\r\nD\r\nV\r\n╱");
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::分组框2)));
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::按钮_重启游戏)));
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::按钮5)));

  // Widened while keys are edited: the key boxes come back with the group.
  RunCommand(*mw, mw::按钮_AdvMODE);
  // Key editing is switched on while the window is wide; the next click narrows the window and the
  // one after widens it again.
  RunCommand(*mw, mw::按钮5);
  RunCommand(*mw, mw::按钮_AdvMODE);
  RunCommand(*mw, mw::按钮_AdvMODE);
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::组合框_R)));
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::标签3)));
}

TEST_F(PresentationTest, StoredWideWindowStartsWidened) {
  SetSetting("ADV", "1");
  OpenMain();
  EXPECT_EQ(WindowSize().cx, kWideWidth);
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_AdvMODE)), "╱\r\nA\r\nD\r\nV\r\n╲");
}

TEST_F(PresentationTest, ArrangementsMoveTheGroupsWithTheirControls) {
  OpenMain();
  // Positions are taken before any rearranging and serve twice: for the offsets inside a group and
  // for the return to the horizontal arrangement. An id missing from this list would read as {0,
  // 0} in the lookups below.
  std::map<int, POINT> start;
  for (int id : {mw::分组框2, mw::分组框5, mw::分组框4, mw::按钮_CHK, mw::按钮_CHT, mw::按钮5, mw::按钮_嵌入,
                 mw::组合框_C, mw::按钮_重启游戏})
    start[id] = At(id);

  RunCommand(*mw, mi::竖);
  EXPECT_EQ(WindowSize().cx, 278);
  EXPECT_EQ(WindowSize().cy, 322);
  EXPECT_EQ(Setting("Layout"), "1");
  EXPECT_TRUE(mw->MenuChecked(mi::竖));
  EXPECT_FALSE(mw->MenuChecked(mi::横));
  EXPECT_TRUE(GetMenuState(mw->menuBar, mi::竖, MF_BYCOMMAND) & MF_GRAYED);
  // Client coordinates. The rows at 376 and 439 lie below the bottom of the 322 high window, so
  // the groups are moved even while they are out of view.
  struct { int id; POINT at; } vertical[] = {
      {mw::分组框2, {8, 272}}, {mw::分组框5, {8, 376}}, {mw::分组框4, {8, 439}},
      {mw::按钮_CHK, {168, 445}}, {mw::按钮_CHT, {168, 382}}, {mw::标签9, {136, 360}}, {mw::按钮5, {136, 268}},
  };
  for (auto& v : vertical) {
    EXPECT_EQ(At(v.id).x, v.at.x) << v.id;
    EXPECT_EQ(At(v.id).y, v.at.y) << v.id;
  }
  // Controls drawn on a group move with it.
  EXPECT_EQ(At(mw::按钮_嵌入).x - At(mw::分组框5).x, start[mw::按钮_嵌入].x - start[mw::分组框5].x);
  EXPECT_EQ(At(mw::组合框_C).y - At(mw::分组框4).y, start[mw::组合框_C].y - start[mw::分组框4].y);
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::按钮_AdvMODE)));
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::按钮_AdvMODE2)));
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_AdvMODE2)), "╲ A D V ╱");
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::分组框2)));
  // The wide bar does nothing.
  RunCommand(*mw, mw::按钮_AdvMODE2);
  EXPECT_EQ(WindowSize().cx, 278);
  // Nothing in this test has toggled the advanced area yet, so the setting is still unwritten and
  // reads as empty, not "0".
  EXPECT_EQ(Setting("ADV"), "");

  RunCommand(*mw, mi::横);
  EXPECT_EQ(WindowSize().cx, 302);
  EXPECT_EQ(WindowSize().cy, 300);
  EXPECT_EQ(Setting("Layout"), "0");
  EXPECT_TRUE(mw->MenuChecked(mi::横));
  EXPECT_TRUE(GetMenuState(mw->menuBar, mi::横, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(mw->menuBar, mi::竖, MF_BYCOMMAND) & MF_GRAYED);
  // Back where every start puts them.
  for (auto& [id, at] : start) {
    EXPECT_EQ(At(id).x, at.x) << id;
    EXPECT_EQ(At(id).y, at.y) << id;
  }
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::按钮_AdvMODE)));
  EXPECT_FALSE(IsWindowVisible(mw->Ctl(mw::按钮_AdvMODE2)));
  // And the advanced area opens as before.
  RunCommand(*mw, mw::按钮_AdvMODE);
  EXPECT_EQ(WindowSize().cx, kWideWidth);
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::分组框2)));
}

TEST_F(PresentationTest, VerticalArrangementDoesNotSurviveARestart) {
  OpenMain();
  RunCommand(*mw, mi::竖);
  CloseMain();
  OpenMain();
  // The command had stored "1", so the start itself must write the horizontal value back, not
  // merely ignore the stored one.
  EXPECT_EQ(Setting("Layout"), "0");
  EXPECT_TRUE(mw->MenuChecked(mi::横));
  EXPECT_FALSE(mw->MenuChecked(mi::竖));
  EXPECT_EQ(WindowSize().cx, kNarrowWidth);
  EXPECT_TRUE(IsWindowVisible(mw->Ctl(mw::按钮_AdvMODE)));
}

TEST_F(PresentationTest, HalfTransparentModeFadesDownAndBackUp) {
  OpenMain();
  RunCommand(*mw, mi::半透明模式);
  EXPECT_EQ(Setting("Alpha"), "1");
  EXPECT_TRUE(mw->MenuChecked(mi::半透明模式));
  // From 255 the steps shrink by one each tick: 14 gives 241, 13 gives 228, and so on down to 4,
  // which gives 156. The fade passes 160 on the tenth tick without stopping, overshoots to 156,
  // and the twelfth tick settles it at 160.
  EXPECT_EQ(RunFade(kHalfFade), (std::vector<int>{241, 228, 216, 205, 195, 186, 178, 171, 165, 160, 156, 160}));
  EXPECT_EQ(Alpha(), 160);

  RunCommand(*mw, mi::半透明模式);
  EXPECT_EQ(Setting("Alpha"), "0");
  std::vector<int> up = RunFade(kHalfFade);
  ASSERT_FALSE(up.empty());
  EXPECT_EQ(up.back(), 255);
  // On the way up only the direction and the end value are fixed, not the single steps.
  for (size_t i = 1; i < up.size(); ++i) EXPECT_GE(up[i], up[i - 1]);
  // RunFade may also end at its tick limit; this shows that the fade stopped its own timer.
  EXPECT_FALSE(mw->TimerRunning(kHalfFade));
}

TEST_F(PresentationTest, StoredHalfTransparencyFadesAtStart) {
  SetSetting("Alpha", "1");
  OpenMain();
  EXPECT_TRUE(mw->MenuChecked(mi::半透明模式));
  EXPECT_TRUE(mw->TimerRunning(kHalfFade));
  EXPECT_EQ(RunFade(kHalfFade).back(), 160);
}

TEST_F(PresentationTest, SwitchingTheScriptTwiceRestoresEveryCaption) {
  OpenMain();
  auto before = Captions();
  RunCommand(*mw, mi::正體字介面);
  EXPECT_EQ(Setting("CHT"), "1");
  EXPECT_TRUE(TraditionalInterfaceOn());
  // Dimmed, converted at the bottom, brightened again.
  EXPECT_TRUE(mw->TimerRunning(kScriptFadeOut));
  // The command alone changes no caption yet; the text is still simplified until the fade out has
  // run.
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮5)), "设置");
  std::vector<int> down = RunFade(kScriptFadeOut);
  EXPECT_EQ(down.back(), 160);
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮5)), "設置");
  EXPECT_EQ(GetText(mw->Ctl(mw::分组框1)), "存檔管理 ");
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_备份)), "備份當前進度");
  EXPECT_EQ(GetText(mw->Ctl(mw::选择框4)), "冒險模式");
  EXPECT_EQ(GetText(mw->game.indicator ? GetWindow(mw->game.indicator, GW_CHILD) : nullptr), "鼠標連打中");
  auto traditional = Captions();
  // Compared before the loop below, because looking up a missing key there would insert it and
  // change the size.
  EXPECT_EQ(traditional.size(), before.size());
  size_t changed = 0;
  for (auto& [k, v] : before) changed += traditional[k] != v;
  // Guards against a switch that converts only the few captions named above.
  EXPECT_GT(changed, 30u);
  EXPECT_TRUE(mw->TimerRunning(kScriptFadeIn));
  EXPECT_EQ(RunFade(kScriptFadeIn).back(), 255);

  RunCommand(*mw, mi::正體字介面);
  EXPECT_EQ(Setting("CHT"), "0");
  EXPECT_FALSE(TraditionalInterfaceOn());
  // The order matters: the conversion happens at the end of the fade out, which then starts the
  // fade in.
  RunFade(kScriptFadeOut);
  RunFade(kScriptFadeIn);
  auto after = Captions();
  for (auto& [k, v] : before) EXPECT_EQ(after[k], v) << k;
  EXPECT_EQ(after.size(), before.size());
}

TEST_F(PresentationTest, HalfTransparentWindowSwitchesScriptAtOnce) {
  OpenMain();
  RunCommand(*mw, mi::更新日志);
  HWND changelog = ui::ChangelogWindow();
  ASSERT_NE(changelog, nullptr);
  RunCommand(*mw, mi::半透明模式);
  RunCommand(*mw, mi::正體字介面);
  // No tick of the half-transparency fade has been run, so it is the mode being on, not the
  // opacity reached, that makes the switch immediate.
  EXPECT_FALSE(mw->TimerRunning(kScriptFadeOut));
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮5)), "設置");
  // An open changelog follows the switch.
  EXPECT_EQ(GetText(GetDlgItem(changelog, cl::按钮1)), "確認");
  DestroyWindow(changelog);
}

TEST_F(PresentationTest, StoredTraditionalScriptConvertsAtStartWithoutFading) {
  SetSetting("CHT", "1");
  OpenMain();
  EXPECT_FALSE(mw->TimerRunning(kScriptFadeOut));
  EXPECT_TRUE(mw->MenuChecked(mi::正體字介面));
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_定时备份)), "定時備份:關");
  wchar_t buf[64] = {};
  GetMenuStringW(mw->menuBar, mi::半透明模式, buf, 64, MF_BYCOMMAND);
  // This caption is written the same in both scripts and must come through unchanged; the next one
  // shows the conversion.
  EXPECT_EQ(A(buf), "半透明模式");
  GetMenuStringW(mw->menuBar, mi::打开存档备份目录, buf, 64, MF_BYCOMMAND);
  EXPECT_EQ(A(buf), "打開存檔備份目錄");
}

}  // namespace
}  // namespace lk::test
