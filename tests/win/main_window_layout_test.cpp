// The main window as the player sees it: where its controls sit, that none is cut off or
// covered, and that every menu item is answered.
#include <windows.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "app/layout.h"
#include "app/routes.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "support.h"

namespace lk::test {
namespace {

namespace set = settings;

class MainWindowLayoutTest : public AppTest {};

// Where a control's place is worked out from its group box, and what the start-up moves.
TEST_F(MainWindowLayoutTest, ControlsSitAtTheirDesignPlaces) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  OpenMain();
  RECT w;
  GetWindowRect(mw->hwnd, &w);
  EXPECT_EQ(w.right - w.left, 302);
  EXPECT_EQ(w.bottom - w.top, 364);
  struct { int id; int x, y, cx, cy; } places[] = {
      {mw::按钮_备份, 17, 40, 86, 28},         // 8 + 9, 16 + 24 inside "存档管理 "
      {mw::列表框1, 110, 40, 144, 152},        // 8 + 102, 16 + 24
      {mw::标签2, 90, 14, 56, 16},             // on the frame line: 16 - 2
      {mw::编辑框1, 43, 176, 32, 16},          // 8 + 35, 16 + 160
      {mw::按钮_重启游戏, 304, 40, 118, 28},    // 296 + 8, 16 + 24 inside "游戏控制      "
      {mw::选择框2, 529, 121, 44, 16},          // 456 + 73, 122 - 1
      {mw::分组框3, 696, 99, 176, 78},          // moved out of the narrow window at start
      {mw::选择框3, 705, 117, 96, 16},          // and its members with it
  };
  for (auto& p : places) {
    RECT r = ClientRectOf(p.id);
    EXPECT_EQ(r.left, p.x) << p.id;
    EXPECT_EQ(r.top, p.y) << p.id;
    EXPECT_EQ(r.right - r.left, p.cx) << p.id;
    EXPECT_EQ(r.bottom - r.top, p.cy) << p.id;
  }
  EXPECT_EQ(ClientRectOf(mw::标签13).right - ClientRectOf(mw::标签13).left, 0);
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_定时备份)), "定时备份:关");
}

bool IsGroupBox(HWND h) {
  wchar_t cls[16] = {};
  GetClassNameW(h, cls, 16);
  return lstrcmpiW(cls, L"Button") == 0 && (GetWindowLongPtrW(h, GWL_STYLE) & BS_TYPEMASK) == BS_GROUPBOX;
}

// What the player sees: no control is cut by the window's edge, a control of a group box
// lies inside that box (those on its frame line may reach up to the line), and no two
// controls in view cover each other; in the narrow window, widened and editing keys.
TEST_F(MainWindowLayoutTest, ShownControlsLieInsideTheirWindowAndBoxesAndNeverOverlap) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  OpenMain();
  // The places the design shares on purpose.
  std::set<std::pair<int, int>> shared = {
      {mw::透明标签1, mw::编辑框1},    // the minutes box sits in the label's blanks
      {mw::标签1, mw::按钮1},          // the save status runs under "重设路径"
      {mw::按钮_AdvMODE, mw::按钮6},   // the focus keeper hides behind the ADV strip
      {mw::选择框1, mw::按钮5},        // both ride on the game group's frame
  };
  // While keys are edited each key box lies over its button and that button's label.
  for (auto [box, label, button] : {std::tuple{mw::组合框_R, mw::标签3, mw::按钮_重启游戏},
                                    {mw::组合框_P, mw::标签5, mw::按钮_暂停游戏},
                                    {mw::组合框_S, mw::标签9, mw::按钮_游戏截图},
                                    {mw::组合框_K, mw::标签4, mw::按钮_终止游戏},
                                    {mw::组合框_H, mw::标签6, mw::按钮_隐藏游戏}})
    shared.insert({{box, label}, {box, button}, {label, button}});
  auto sharing = [&](int a, int b) { return shared.count({a, b}) || shared.count({b, a}); };
  auto check = [&](const char* arrangement) {
    SCOPED_TRACE(arrangement);
    RECT client;
    GetClientRect(mw->hwnd, &client);
    std::vector<std::pair<int, RECT>> shown;
    for (HWND h = GetWindow(mw->hwnd, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      if (!IsWindowVisible(h)) continue;
      int id = GetDlgCtrlID(h);
      RECT r = ClientRectOf(id);
      if (r.right <= r.left || r.bottom <= r.top) continue;  // nothing to see (the slot notice at rest)
      // The narrow window leaves the wide half's controls out of view, whole.
      RECT seen;
      if (!IntersectRect(&seen, &r, &client)) continue;
      // The rule line runs on under the window's edge.
      if (id != mw::标签10) EXPECT_TRUE(EqualRect(&seen, &r)) << "control " << id << " is cut by the window's edge";
      if (!IsGroupBox(h)) shown.push_back({id, r});
    }
    for (size_t i = 0; i < kMainControlCount; ++i) {
      const ControlRow& row = kMainControls[i];
      HWND h = mw->Ctl(row.id);
      if (!row.parent || !h || !IsWindowVisible(h) || !IsWindowVisible(mw->Ctl(row.parent))) continue;
      RECT r = ClientRectOf(row.id), box = ClientRectOf(row.parent);
      int lineTop = box.top - ToPx(4, DpiOf(mw->hwnd));
      EXPECT_TRUE(r.left >= box.left && r.right <= box.right && r.top >= lineTop && r.bottom <= box.bottom)
          << "control " << row.id << " lies outside its box " << row.parent;
    }
    ASSERT_GT(shown.size(), 10u);
    for (size_t i = 0; i < shown.size(); ++i)
      for (size_t j = i + 1; j < shown.size(); ++j) {
        RECT both;
        if (sharing(shown[i].first, shown[j].first)) continue;
        EXPECT_FALSE(IntersectRect(&both, &shown[i].second, &shown[j].second))
            << "controls " << shown[i].first << " and " << shown[j].first << " overlap";
      }
  };
  check("narrow");
  SendMessageW(mw->Ctl(mw::按钮_AdvMODE), BM_CLICK, 0, 0);
  check("widened");
  SendMessageW(mw->Ctl(mw::按钮5), BM_CLICK, 0, 0);
  check("editing keys");
}

// Every item of the window's own menu, in depth-first order.
struct MenuItem {
  UINT id;
  std::string caption;
};
void CollectItems(HMENU menu, std::vector<MenuItem>& out) {
  for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_SUBMENU | MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoW(menu, i, TRUE, &info));
    if (info.fType & MFT_SEPARATOR) continue;
    wchar_t text[128] = {};
    GetMenuStringW(menu, i, text, 128, MF_BYPOSITION);
    if (info.hSubMenu) {
      EXPECT_GT(GetMenuItemCount(info.hSubMenu), 0) << A(text) << " opens an empty menu";
      CollectItems(info.hSubMenu, out);
    } else {
      out.push_back({info.wID, A(text)});
    }
  }
}

// Each item the player can choose has a caption, an id of its own (two items of one id
// would both run one handler) and a handler that answers it; the marks show the state.
TEST_F(MainWindowLayoutTest, EveryMenuItemReachesAHandlerOfItsOwn) {
  OpenMain();
  std::vector<MenuItem> items;
  CollectItems(GetMenu(mw->hwnd), items);
  ASSERT_GT(items.size(), 10u);
  std::set<UINT> ids;
  for (const MenuItem& item : items) {
    SCOPED_TRACE(item.caption);
    EXPECT_FALSE(item.caption.empty());
    EXPECT_TRUE(ids.insert(item.id).second) << "id " << item.id << " is used twice";
    const CommandRoute* route = FindCommandRoute((int)item.id);
    ASSERT_NE(route, nullptr) << "id " << item.id;
    EXPECT_NE(route->handler, nullptr) << "id " << item.id << " answers nothing";
  }
  HMENU bar = GetMenu(mw->hwnd);
  EXPECT_TRUE(GetMenuState(bar, mi::排除条件设置, MF_BYCOMMAND) & MF_GRAYED);  // until overwrite mode
  EXPECT_TRUE(mw->MenuChecked(mi::外观默认));
  EXPECT_FALSE(mw->MenuChecked(mi::外观简约));
}

}  // namespace
}  // namespace lk::test
