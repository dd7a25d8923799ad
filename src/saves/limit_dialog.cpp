#include "saves/limit_dialog.h"

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"

namespace lk::saves {

namespace set = settings;
using enum Ctl;

namespace {

const CtlSpec kLimitControls[] = {
    {ld::标签1, Label, 0, "请设置可保留存档的最少数目", 19, 8, 160, 24},
    {ld::编辑框1, Edit, 0, "", 67, 38, 64, 24},
    {ld::按钮1, Button, 0, "确认", 35, 73, 56, 29},
    {ld::按钮2, Button, 0, "取消", 108, 73, 56, 29},
};
constexpr size_t kLimitControlCount = sizeof kLimitControls / sizeof kLimitControls[0];

void Close(HWND dialog) {
  // The owner comes back before the dialog goes, so it gets the activation.
  if (HWND owner = GetWindow(dialog, GW_OWNER)) EnableWindow(owner, TRUE);
  DestroyWindow(dialog);
}

void OnCreated(HWND dialog) {
  BuildControls(dialog, kLimitControls, kLimitControlCount);
  if (TraditionalInterfaceOn()) {
    SetText(dialog, Convert(GetText(dialog)));
    for (const CtlSpec& s : kLimitControls) {
      HWND c = GetDlgItem(dialog, s.id);
      SetText(c, Convert(GetText(c)));
    }
  }
  std::string limit = set::Get("owMAX");
  HWND box = GetDlgItem(dialog, ld::编辑框1);
  SetText(box, limit.empty() ? "4" : limit);
  int len = GetWindowTextLengthW(box);
  SendMessageW(box, EM_SETSEL, len, len);
}

void OnConfirm(HWND dialog) {
  std::string text = GetText(GetDlgItem(dialog, ld::编辑框1));
  if (text.empty()) {
    Msg("请填点什么。", "");
    return;
  }
  if (MainWindow* mw = Main()) mw->backup.overwriteLimit = ToInt(text);
  set::Set("owMAX", text);
  Close(dialog);
}

LRESULT CALLBACK LimitProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreated(hwnd);
      return 0;
    case WM_COMMAND:
      if (HIWORD(wp) != BN_CLICKED) return 0;
      if (LOWORD(wp) == ld::按钮1) OnConfirm(hwnd);
      if (LOWORD(wp) == ld::按钮2 || LOWORD(wp) == IDCANCEL) Close(hwnd);
      if (LOWORD(wp) == IDOK) OnConfirm(hwnd);
      return 0;
    case WM_CTLCOLORSTATIC:
      SetBkMode((HDC)wp, TRANSPARENT);
      return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
    case WM_CLOSE:
      Close(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

HWND CreateLimitDialog(MainWindow& mw) {
  HINSTANCE inst = (HINSTANCE)GetWindowLongPtrW(mw.hwnd, GWLP_HINSTANCE);
  RegisterWindowClass(inst, kLimitDialogClass, LimitProc);
  RECT r{};
  GetWindowRect(mw.hwnd, &r);
  int x = (r.left + r.right) / 2 - 102, y = (r.top + r.bottom) / 2 - 72;
  return CreateWindowExW(WS_EX_DLGMODALFRAME, kLimitDialogClass, W("排除条件设置").c_str(),
                         WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, x, y, 204, 144, mw.hwnd,
                         nullptr, inst, nullptr);
}

void RunLimitDialog(MainWindow& mw) {
  HWND dialog = CreateLimitDialog(mw);
  if (!dialog) return;
  EnableWindow(mw.hwnd, FALSE);
  ShowWindow(dialog, SW_SHOW);
  SetFocus(GetDlgItem(dialog, ld::编辑框1));
  MSG msg;
  while (IsWindow(dialog)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      if (got == 0) PostQuitMessage((int)msg.wParam);  // leave the quit for the main loop
      break;
    }
    if (IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  EnableWindow(mw.hwnd, TRUE);
  if (IsWindowVisible(mw.hwnd)) SetActiveWindow(mw.hwnd);
}

}  // namespace lk::saves
