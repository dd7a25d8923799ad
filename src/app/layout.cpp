/*
 * Lays out the main window and its menu bar. One table describes the controls, and two passes
 * create them from it: LateRowsFirst gives the row where the table splits, the first pass takes
 * the rows before it, and the second takes the rest and then sets their first states. Row order
 * therefore decides when a control comes into being. The second pass must not be repeated, since
 * it would create the same controls again. The menu is built apart from this, as a tree of popups
 * whose items carry the command identifiers.
 */
#include "app/layout.h"

#include <commctrl.h>

#include <string>

#include "base/ids.h"
#include "base/wintext.h"

namespace lk {

using enum Ctl;

// left, top, width, height; controls inside a group box are placed relative to it.
const ControlRow kMainControls[] = {
    {mw::分组框1, Group, 0, "存档管理 ", 8, 16, 256, 222},
    {mw::按钮_备份, Button, mw::分组框1, "备份当前进度", 9, 24, 86, 28},
    {mw::按钮_读取, Button, mw::分组框1, "读取选中备份", 9, 59, 86, 28},
    {mw::按钮_删除, Button, mw::分组框1, "删除选中备份", 9, 94, 86, 28},
    {mw::按钮_定时备份, Button, mw::分组框1, "定时备份:关", 9, 128, 86, 28},
    {mw::编辑框1, Edit, mw::分组框1, "10", 35, 160, 32, 16},
    {mw::透明标签1, Label, mw::分组框1, "每隔      分钟", 9, 159, 90, 16},
    {mw::进度条1, Progress, mw::分组框1, "", 8, 187, 89, 24},
    {mw::列表框1, List, mw::分组框1, "", 102, 24, 144, 152},
    {mw::按钮_存档目录, Button, mw::分组框1, "存档目录", 106, 187, 64, 24},
    {mw::按钮_游戏目录, Button, mw::分组框1, "游戏目录", 178, 187, 64, 24},
    {mw::标签2, Label, mw::分组框1, "存档状态:", 82, -2, 56, 16},
    {mw::标签1, Label, 0, "获取中..", 146, 14, 58, 16},
    {mw::按钮1, Button, 0, "重设路径", 197, 9, 56, 24},
    {mw::按钮4, Button, 0, "?", 69, 15, 14, 14},
    {mw::分组框7, Group, 0, "MOD自动安装", 8, 242, 256, 64},
    {mw::标签8, Label, mw::分组框7, "将需要添加的MOD拖入这里", 9, 16, 238, 38},
    {mw::按钮_AdvMODE, MultiButton, 0, "╲\r\nA\r\nD\r\nV\r\n╱", 270, 22, 19, 283},
    {mw::标签10, Label, 0,
     "———————————————————————————————————————————————————————————",
     0, 316, 680, 24},
    {mw::按钮6, Button, 0, "", 264, 0, 32, 40},
    {mw::分组框2, Group, 0, "游戏控制      ", 296, 16, 376, 98},
    {mw::选择框1, Check, mw::分组框2, "快捷键", 70, 0, 66, 16},
    {mw::标签3, Label, mw::分组框2, "运行游戏", 16, 31, 72, 13},
    {mw::标签5, Label, mw::分组框2, "暂停游戏", 136, 31, 72, 13},
    {mw::标签9, Label, mw::分组框2, "游戏截图", 256, 31, 72, 13},
    {mw::标签4, Label, mw::分组框2, "关闭游戏", 16, 62, 72, 13},
    {mw::标签6, Label, mw::分组框2, "隐藏游戏", 136, 62, 72, 13},
    {mw::按钮_重启游戏, Button, mw::分组框2, kRunCaption, 8, 24, 118, 28},
    {mw::按钮_暂停游戏, Button, mw::分组框2, "暂停游戏", 128, 24, 118, 28},
    {mw::按钮_游戏截图, Button, mw::分组框2, "游戏截图", 248, 24, 118, 28},
    {mw::按钮_终止游戏, Button, mw::分组框2, "强制关闭游戏", 8, 55, 118, 28},
    {mw::按钮_隐藏游戏, Button, mw::分组框2, "隐藏游戏", 128, 55, 118, 28},
    {mw::按钮_游戏透明度, Button, mw::分组框2, "游戏透明度调节", 248, 55, 118, 28},
    {mw::按钮5, Button, 0, "设置", 424, 12, 40, 20},
    {mw::分组框5, Group, 0, "嵌入式一键存档", 296, 122, 152, 111},
    {mw::按钮_嵌入, Button, mw::分组框5, "嵌入", 12, 19, 56, 24},
    {mw::按钮_卸载, Button, mw::分组框5, "卸载", 84, 19, 56, 24},
    {mw::分隔条1, Separator, mw::分组框5, "", 4, 50, 143, 2},
    {mw::按钮3, Button, mw::分组框5, "1号", 11, 76, 32, 24},
    {mw::按钮7, Button, mw::分组框5, "2号", 44, 76, 32, 24},
    {mw::按钮9, Button, mw::分组框5, "3号", 77, 76, 32, 24},
    {mw::按钮8, Button, mw::分组框5, "4号", 110, 76, 32, 24},
    {mw::选择框4, Check, 0, "冒险模式", 307, 181, 80, 13},
    {mw::标签13, Label, 0, "  更换成功。", 307, 173, 131, 24},
    {mw::按钮10, Button, 0, "秘密", 402, 118, 34, 19},
    {mw::按钮11, Button, 0, "秘密", 402, 236, 34, 19},
    {mw::分组框4, Group, 0, "左键连打      ", 456, 122, 152, 55},
    {mw::透明标签4, Label, mw::分组框4, "快捷键:", 24, 24, 48, 16},
    {mw::组合框_C, Combo, mw::分组框4, "", 72, 23, 56, 0},
    {mw::选择框2, Check, mw::分组框4, "启用", 73, -1, 44, 16},
    {mw::分组框6, Group, 0, "死后不删档", 296, 240, 152, 66},
    {mw::按钮_嵌入2, Button, mw::分组框6, "嵌入", 12, 24, 56, 24},
    {mw::按钮_卸载2, Button, mw::分组框6, "卸载", 84, 24, 56, 24},
    {mw::按钮_CHT, MultiButton, 0, "数据\r\n编辑器", 616, 128, 55, 48},
    {mw::按钮_CHK, MultiButton, 0, "检查更新", 516, 224, 95, 48},
    {mw::按钮12, Button, 0, "截图目录", 560, 10, 86, 26},
    {mw::按钮2, Button, 0, "我要提议", 480, 477, 80, 32},
    {mw::分组框3, Group, 0, "", 671, 99, 176, 78},
    {mw::选择框3, Check, mw::分组框3, "启用透明", 9, 18, 96, 16},
    {mw::滑块条1, Slider, mw::分组框3, "", 9, 41, 158, 27},
    {mw::编辑框2, Edit, 0, "require(\"OneKeySave\");", 680, 456, 120, 20},
    {mw::编辑框3, Edit, 0, "if SaveGameIndex:GetCurrentMode() == \"survival\" then", 680, 488, 120, 20},
    {mw::按钮_AdvMODE2, Button, 0, "╲ A D V ╱", 8, 310, 256, 19},
};
// Computed here because the header declares the array without a size, so sizeof works only where
// the rows can be seen.
const size_t kMainControlCount = sizeof kMainControls / sizeof kMainControls[0];

// Searches the table for the game-control group box and keeps the index, since the rows never
// change. As the table stands the result is 20: rows 0 to 19 belong to the narrow window, 20 to 62
// come later. Moving a row across that group box moves it to the other half.
size_t LateRowsFirst() {
  static const size_t first = [] {
    // Without the group box the search stops at the row count, so every row would count as early
    // and none as late.
    size_t i = 0;
    while (i < kMainControlCount && kMainControls[i].id != mw::分组框2) ++i;
    return i;
  }();
  return first;
}

// The split index also serves as a count: 20 rows are built here, and row 20 is the first one left
// over.
void BuildMainControls(HWND hwnd) { BuildControls(hwnd, kMainControls, LateRowsFirst()); }

void BuildLateControls(HWND hwnd) {
  // The controls must exist before anything below, because each state is set through GetDlgItem.
  BuildControlsFrom(hwnd, kMainControls, kMainControlCount, LateRowsFirst());
  // The click key's box lists the twelve function keys (the other key boxes are made by
  // key-edit mode).
  HWND clickBox = GetDlgItem(hwnd, mw::组合框_C);
  // Adds F1 to F12. The temporary string lives until the end of the statement, and SendMessageW
  // returns before that, so the pointer stays valid for the whole call; a posted message would
  // outlive it.
  for (int k = 1; k <= 12; ++k)
    SendMessageW(clickBox, CB_ADDSTRING, 0, (LPARAM)(L"F" + std::to_wstring(k)).c_str());
  // The key boxes' labels show only while the keys are being edited.
  for (int id : {mw::标签3, mw::标签5, mw::标签9, mw::标签4, mw::标签6}) ShowWindow(GetDlgItem(hwnd, id), SW_HIDE);
  // The hidden text boxes only hold their texts.
  ShowWindow(GetDlgItem(hwnd, mw::编辑框2), SW_HIDE);
  ShowWindow(GetDlgItem(hwnd, mw::编辑框3), SW_HIDE);
  // The vertical arrangement's side button.
  ShowWindow(GetDlgItem(hwnd, mw::按钮_AdvMODE2), SW_HIDE);
  // The one-key save's slot buttons and adventure box wait for an installed script.
  for (int id : {mw::按钮3, mw::按钮7, mw::按钮9, mw::按钮8, mw::选择框4}) EnableWindow(GetDlgItem(hwnd, id), FALSE);
  // BM_SETCHECK sends no click notification, so ticking the boxes here does not run their
  // commands.
  SendMessageW(GetDlgItem(hwnd, mw::选择框1), BM_SETCHECK, BST_CHECKED, 0);
  SendMessageW(GetDlgItem(hwnd, mw::选择框2), BM_SETCHECK, BST_CHECKED, 0);
  // The range goes first: a new trackbar runs from 0 to 100 and would cut the position 150 down to
  // 100. The low word holds the minimum, 1, and the high word the maximum, 255.
  SendMessageW(GetDlgItem(hwnd, mw::滑块条1), TBM_SETRANGE, TRUE, MAKELPARAM(1, 255));
  SendMessageW(GetDlgItem(hwnd, mw::滑块条1), TBM_SETPOS, TRUE, 150);
}

namespace {
// The given flags replace the default instead of adding to it. The menu keeps its own copy of the
// text, so the converted caption may be a temporary.
void Item(HMENU m, int id, const char* caption, UINT flags = MF_STRING) {
  AppendMenuW(m, flags, id, W(caption).c_str());
}
// Hangs an empty popup into the parent and returns it to be filled. For a popup, AppendMenuW takes
// the handle in place of an identifier. The parent then owns it: destroying the bar destroys the
// whole tree.
HMENU Sub(HMENU parent, const char* caption) {
  HMENU m = CreatePopupMenu();
  AppendMenuW(parent, MF_POPUP | MF_STRING, (UINT_PTR)m, W(caption).c_str());
  return m;
}
}  // namespace

// The bar belongs to the caller until a window is created with it; from then on it is destroyed
// along with that window.
HMENU BuildMainMenu() {
  HMENU bar = CreateMenu();
  HMENU about = Sub(bar, " 关于 ");
  Item(about, mi::更新日志, "更新日志");
  Item(about, mi::查看贴吧, "查看贴吧");
  // The doubled ampersand shows as a single one; alone it would mark the next character as the
  // access key.
  Item(about, mi::BUG反馈, "BUG反馈&&提议");

  HMENU layout = Sub(bar, " 布局 ");
  Item(layout, mi::横, "横");
  Item(layout, mi::竖, "竖");

  HMENU set = Sub(bar, " 设置 ");
  Item(set, mi::半透明模式, "半透明模式");
  Item(set, mi::读取删除保护, "读取/删除保护");
  HMENU cfg = Sub(set, "程序配置文件");
  Item(cfg, mi::配置浏览, "浏览");
  HMENU where = Sub(cfg, "存放路径");
  Item(where, mi::配置存放路径修改, "修改");
  Item(where, mi::配置存放路径重置, "重置");
  // Two items read "重置", this one and the one under "存放路径"; only their identifiers tell the
  // commands apart.
  Item(cfg, mi::配置重置, "重置");
  HMENU shot = Sub(set, "截图设置");
  HMENU shotPath = Sub(shot, "截图存放路径");
  Item(shotPath, mi::截图路径设置, "设置");
  Item(shotPath, mi::截图路径打开, "打开");
  // None of the three formats is ticked here, so a mark for the current one can only come after
  // the menu is built.
  HMENU fmt = Sub(shot, "截图格式");
  Item(fmt, mi::截图PNG, "PNG (高品质)");
  Item(fmt, mi::截图BMP, "BMP (高品质)");
  Item(fmt, mi::截图JPG, "JPG (低品质)");
  Item(shot, mi::播放音效, "播放音效");
  HMENU timed = Sub(set, "定时备份设置");
  Item(timed, mi::覆盖模式, "覆盖模式 (产生新备份时排除旧档)");
  // A greyed item sends no WM_COMMAND, so this one does nothing until it is enabled.
  Item(timed, mi::排除条件设置, "排除条件设置..", MF_STRING | MF_GRAYED);
  HMENU bak = Sub(set, "存档备份路径");
  Item(bak, mi::与存档同目录, "与存档同目录");
  Item(bak, mi::自定义, "自定义..");
  AppendMenuW(bak, MF_SEPARATOR | MF_GRAYED, 0, nullptr);
  Item(bak, mi::打开存档备份目录, "打开存档备份目录");
  Item(set, mi::正體字介面, "正體字介面  :D");

  HMENU look = Sub(bar, "程序外观");
  // Only the starting tick: Windows does not move check marks by itself, so a change of look has
  // to update both items.
  Item(look, mi::外观默认, "默认", MF_STRING | MF_CHECKED);
  Item(look, mi::外观简约, "简约");
  return bar;
}

}  // namespace lk
