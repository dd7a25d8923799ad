// Every clickable control, menu item and timer of the main window has exactly one row, and
// a row runs the handler of the subsystem it names, for its notification only.
#include <windows.h>

#include <map>
#include <functional>
#include <set>
#include <string>

#include "app/layout.h"
#include "app/routes.h"
#include "base/ids.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "support.h"

namespace lk::test {
namespace {

// Picks the control kinds that must have a row in the command table; whatever falls to default is
// left out of the check.
bool SendsCommands(Ctl kind) {
  switch (kind) {
    case Ctl::Button: case Ctl::MultiButton: case Ctl::Check: case Ctl::Radio:
    case Ctl::RadioFirst: case Ctl::Edit: case Ctl::MultiEdit: case Ctl::List: case Ctl::Combo:
      return true;
    default:
      return false;
  }
}

// Walks the menu depth first. An item that opens a submenu is not collected itself, only the items
// below it, and separators are skipped. The set keeps one entry for an id that appears twice.
void CollectMenuItems(HMENU menu, std::set<int>& ids) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    // TRUE makes i a position; with FALSE it would be taken for a command id.
    ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
    if (info.hSubMenu)
      CollectMenuItems(info.hSubMenu, ids);
    else if (!(info.fType & MFT_SEPARATOR))
      ids.insert((int)info.wID);
  }
}

TEST(RoutesTest, EveryIdHasOneRow) {
  std::map<int, int> rows;
  for (const CommandRoute& r : CommandRoutes()) ++rows[r.id];
  for (auto [id, n] : rows) EXPECT_EQ(n, 1) << "command " << id;
  std::map<int, int> timers;
  for (const TimerRoute& r : TimerRoutes()) {
    ++timers[r.id];
    EXPECT_TRUE(r.id > 0 && r.id < kTimerCount) << r.name;
    EXPECT_NE(r.handler, nullptr) << r.id;
  }
  for (auto [id, n] : timers) EXPECT_EQ(n, 1) << "timer " << id;
}

// Children of a window that send WM_COMMAND: buttons (not group boxes), edit, list and
// combo boxes.
void CollectCommandChildren(HWND window, std::set<int>& ids) {
  for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
    wchar_t cls[32] = {};
    GetClassNameW(h, cls, 32);
    bool group = !lstrcmpiW(cls, L"BUTTON") && (GetWindowLongW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
    if (!group && (!lstrcmpiW(cls, L"BUTTON") || !lstrcmpiW(cls, L"EDIT") || !lstrcmpiW(cls, L"LISTBOX") ||
                   !lstrcmpiW(cls, L"COMBOBOX")))
      ids.insert(GetDlgCtrlID(h));
  }
}

TEST_F(AppTest, EveryControlAndMenuItemIsAnswered) {
  std::set<int> controls, menuItems;
  for (size_t i = 0; i < kMainControlCount; ++i)
    if (SendsCommands(kMainControls[i].kind)) controls.insert(kMainControls[i].id);
  HMENU bar = BuildMainMenu();
  CollectMenuItems(bar, menuItems);
  DestroyMenu(bar);
  ASSERT_FALSE(menuItems.empty());
  // And what the window makes later: the key boxes of key-edit mode.
  OpenMain();
  RunCommand(*mw, mw::按钮5);
  ASSERT_TRUE(game::InKeyEditMode(mw->game));
  size_t tableOnly = controls.size();
  CollectCommandChildren(mw->hwnd, controls);
  EXPECT_EQ(controls.size(), tableOnly + 5) << "the five key boxes of key-edit mode";

  for (int id : controls) EXPECT_NE(FindCommandRoute(id), nullptr) << "control " << id << " has no row";
  for (int id : menuItems) {
    const CommandRoute* r = FindCommandRoute(id);
    ASSERT_NE(r, nullptr) << "menu item " << id << " has no row";
    EXPECT_NE(r->handler, nullptr) << "menu item " << id << " answers nothing";
    EXPECT_EQ(r->notify, BN_CLICKED) << "menu item " << id;
  }
  // No row for an id the window does not have.
  for (const CommandRoute& r : CommandRoutes())
    EXPECT_TRUE(controls.count(r.id) || menuItems.count(r.id)) << "row " << r.id << " (" << r.name << ")";
}

// A row runs its subsystem's handler on that subsystem's state, with the row's own
// argument, and only for the notification it names.
TEST_F(AppTest, ARowRunsItsSubsystemsHandlerForItsNotification) {
  OpenMain();
  game::Game& g = mw->game;
  saves::Saves& sv = mw->saves;
  struct Case {
    const char* name;
    int id, notify, otherNotify;
    std::function<void()> before;     // what the player did to the control first
    std::function<std::string()> seen;  // what the handler changes
  };
  auto flag = [](const bool& b) { return [&b] { return std::string(b ? "on" : "off"); }; };
  auto format = [&g] { return std::to_string((int)g.screenshotFormat); };
  const Case cases[] = {
      {"saves: protection", mi::读取删除保护, BN_CLICKED, EN_CHANGE, nullptr, flag(sv.backup.protect)},
      {"saves: overwrite mode", mi::覆盖模式, BN_CLICKED, EN_CHANGE, nullptr, flag(sv.backup.overwrite)},
      {"saves: minutes box", mw::编辑框1, EN_CHANGE, BN_CLICKED,
       [&] {
         SendMessageW(mw->Ctl(mw::编辑框1), WM_SETTEXT, 0, (LPARAM)L"7");  // its own EN_CHANGE ran
         SetSetting("TimeRemaining", "5");
       },
       [&] { return Setting("TimeRemaining"); }},
      {"game: sound", mi::播放音效, BN_CLICKED, EN_CHANGE, nullptr, flag(g.screenshotSound)},
      {"game: a format item hands its own id", mi::截图BMP, BN_CLICKED, EN_CHANGE, nullptr, format},
      {"game: the other one", mi::截图JPG, BN_CLICKED, EN_CHANGE, nullptr, format},
      {"game: the master switch follows its box", mw::选择框1, BN_CLICKED, BN_DOUBLECLICKED,
       [&] { SetChecked(mw->Ctl(mw::选择框1), !g.hotkeysOn); }, flag(g.hotkeysOn)},
      {"game: transparency follows its box", mw::选择框3, BN_CLICKED, BN_DOUBLECLICKED,
       [&] { SetChecked(mw->Ctl(mw::选择框3), !g.transparencyOn); }, flag(g.transparencyOn)},
      {"game: the click key", mw::组合框_C, CBN_SELCHANGE, CBN_DROPDOWN,
       [&] { SendMessageW(mw->Ctl(mw::组合框_C), CB_SETCURSEL, 6, 0); }, [&] { return Setting("HK_Click"); }},
      {"presentation: half-transparency", mi::半透明模式, BN_CLICKED, EN_CHANGE, nullptr,
       flag(mw->presentation.halfTransparent)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.before) c.before();
    std::string was = c.seen();
    RunCommand(*mw, c.id, c.otherNotify);
    EXPECT_EQ(c.seen(), was) << "answered another notification";
    RunCommand(*mw, c.id, c.notify);
    EXPECT_NE(c.seen(), was);
  }

  // Timers: each tick reaches its own subsystem (these stop themselves).
  for (int timer : {kBackupCooldown, kDropCaptionReset, kPanelSlideOut, kUpdateCaptionReset}) {
    SCOPED_TRACE(FindTimerRoute(timer)->name);
    mw->SetTimerInterval(timer, 1000);
    RunTimer(*mw, timer);
    EXPECT_FALSE(mw->TimerRunning(timer));
  }
}

// A command goes to the handler of its row, and an id without a row does nothing.
TEST_F(AppTest, ACommandReachesItsOwner) {
  OpenMain();
  std::string before = Setting("Alpha");
  RunCommand(*mw, 12345);
  EXPECT_EQ(Setting("Alpha"), before);
  // The command is a toggle: the first run stores 1 and checks the item, the second stores 0.
  RunCommand(*mw, mi::半透明模式, 0);
  EXPECT_EQ(Setting("Alpha"), "1");
  EXPECT_TRUE(mw->MenuChecked(mi::半透明模式));
  RunCommand(*mw, mi::半透明模式, 0);
  EXPECT_EQ(Setting("Alpha"), "0");
}

}  // namespace
}  // namespace lk::test
