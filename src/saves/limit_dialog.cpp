/*
 * Runs a small modal window with one number box, whose content goes to sv.backup.overwriteLimit
 * and to the owMAX setting. RunLimitDialog creates the window and then enters the modal loop.
 * WM_CREATE fills the box from the stored setting, and clicks reach LimitProc as WM_COMMAND.
 * Memory and setting change together, and only on a confirm with text in the box.
 */
#include "saves/limit_dialog.h"

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"

namespace lk::saves {

namespace set = settings;
using enum Ctl;

namespace {

const ControlRow kLimitControls[] = {
    {ld::标签1, Label, 0, "请设置可保留存档的最少数目", 19, 8, 160, 24},
    {ld::编辑框1, Edit, 0, "", 67, 38, 64, 24},
    {ld::按钮1, Button, 0, "确认", 35, 73, 56, 29},
    {ld::按钮2, Button, 0, "取消", 108, 73, 56, 29},
};
constexpr size_t kLimitControlCount = sizeof kLimitControls / sizeof kLimitControls[0];

void OnCreated(HWND dialog) {
  BuildControls(dialog, kLimitControls, kLimitControlCount);
  if (TraditionalInterfaceOn()) ConvertCaptions(dialog, kLimitControls, kLimitControlCount);
  std::string limit = set::Get("owMAX");
  HWND box = GetDlgItem(dialog, ld::编辑框1);
  // With no owMAX stored the box shows 4; nothing is saved until the player confirms.
  SetText(box, limit.empty() ? "4" : limit);
  CaretToEnd(box);
}

void OnConfirm(Saves& sv, HWND dialog) {
  std::string text = GetText(GetDlgItem(dialog, ld::编辑框1));
  // An empty box leaves the dialog open and the limit unchanged.
  if (text.empty()) {
    Msg("请填点什么。", "");
    return;
  }
  sv.backup.overwriteLimit = ToInt(text);
  set::Set("owMAX", text);
  CloseModal(dialog);
}

LRESULT CALLBACK LimitProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  Saves* sv = WindowState<Saves>(hwnd, msg, lp);
  switch (msg) {
    case WM_CREATE:
      OnCreated(hwnd);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return 0;
      // Under IsDialogMessage, Enter and Esc arrive as IDOK and IDCANCEL, so the keys act like the
      // two buttons.
      if (LOWORD(wp) == ld::按钮1 || LOWORD(wp) == IDOK) OnConfirm(*sv, hwnd);
      if (LOWORD(wp) == ld::按钮2 || LOWORD(wp) == IDCANCEL) CloseModal(hwnd);
      return 0;
  }
  return OwnedWindowDefault(hwnd, msg, wp, lp, Closing::kModal);
}

}  // namespace

HWND CreateLimitDialog(Saves& sv) {
  RECT r{};
  GetWindowRect(sv.ui->hwnd, &r);
  // 102 and 72 are half of the 204 by 144 window: a main window from 100 to 900 across has its
  // centre at 500, which gives x = 398.
  int x = (r.left + r.right) / 2 - 102, y = (r.top + r.bottom) / 2 - 72;
  return CreateOwnedWindow(sv.ui->hwnd,
                           {kLimitDialogClass, LimitProc, "排除条件设置",
                            WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME, x, y, 204,
                            144},
                           &sv);
}

void RunLimitDialog(Saves& sv) {
  HWND dialog = CreateLimitDialog(sv);
  if (dialog) RunModal(sv.ui->hwnd, dialog, GetDlgItem(dialog, ld::编辑框1));
}

}  // namespace lk::saves
