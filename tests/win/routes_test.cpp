// Every clickable control and menu item of the main window has exactly one answer.
#include <windows.h>

#include <map>
#include <set>
#include <string>

#include "app/layout.h"
#include "app/routes.h"
#include "base/ids.h"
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
    EXPECT_TRUE(r.id > 0 && r.id < kTimerCount) << r.owner;
    EXPECT_NE(r.handler, nullptr) << r.id;
  }
  for (auto [id, n] : timers) EXPECT_EQ(n, 1) << "timer " << id;
}

TEST(RoutesTest, EveryControlAndMenuItemIsAnswered) {
  std::set<int> controls, menuItems;
  for (size_t i = 0; i < kMainControlCount; ++i)
    if (SendsCommands(kMainControls[i].kind)) controls.insert(kMainControls[i].id);
  HMENU bar = BuildMainMenu();
  CollectMenuItems(bar, menuItems);
  // The ids are copied by now, so the menu is freed before an assertion can leave the test early.
  DestroyMenu(bar);
  // With no items collected, the menu loop below would pass without checking anything.
  ASSERT_FALSE(menuItems.empty());

  for (int id : controls) EXPECT_NE(FindCommandRoute(id), nullptr) << "control " << id << " has no row";
  // Menu items are held to more than controls: the row must exist and also have a handler.
  for (int id : menuItems) {
    const CommandRoute* r = FindCommandRoute(id);
    ASSERT_NE(r, nullptr) << "menu item " << id << " has no row";
    EXPECT_NE(r->handler, nullptr) << "menu item " << id << " answers nothing";
  }
  // No row for an id the window does not have.
  for (const CommandRoute& r : CommandRoutes())
    EXPECT_TRUE(controls.count(r.id) || menuItems.count(r.id)) << "row " << r.id << " (" << r.owner << ")";
}

// A command goes to the owner of its row, and an id without a row does nothing.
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
