#include "ui/changelog_window.h"

#include <string>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/ids.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "ui/core/changelog.h"

namespace lk::ui {

using enum Ctl;

namespace {

constexpr int kWindowW = 358, kWindowH = 312;
// The frame of box-drawing characters spans this area; the labels sit on its top line.
constexpr RECT kFrame = {5, 14, 347, 234};

const CtlSpec kChangelogControls[] = {
    {cl::标签_框, Label, 0, "", kFrame.left, kFrame.top, kFrame.right - kFrame.left, kFrame.bottom - kFrame.top},
    {cl::标签1, Label, 0, kChangelogHeading.data(), 24, 14, 66, 13},
    {cl::标签2, Label, 0, kProductName.data(), 262, 14, 60, 13},
    {cl::编辑框1, MultiEdit, 0, "", 17, 39, 317, 187},
    {cl::按钮1, Button, 0, kChangelogOk.data(), 136, 240, 80, 32},
};
constexpr size_t kChangelogControlCount = sizeof kChangelogControls / sizeof kChangelogControls[0];

// As many full-width cells as the font fits into the frame's area.
void DrawFrame(HWND window) {
  HWND frame = GetDlgItem(window, cl::标签_框);
  HDC dc = GetDC(frame);
  HGDIOBJ old = SelectObject(dc, UiFont());
  SIZE cell{};
  GetTextExtentPoint32W(dc, L"\u2500", 1, &cell);  // "─"
  SelectObject(dc, old);
  ReleaseDC(frame, dc);
  if (cell.cx <= 0 || cell.cy <= 0) return;
  SetText(frame, BoxFrame((kFrame.right - kFrame.left) / cell.cx, (kFrame.bottom - kFrame.top) / cell.cy));
  // Below everything else: the labels and the text box are drawn over it.
  SetWindowPos(frame, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void OnCreated(HWND window) {
  BuildControls(window, kChangelogControls, kChangelogControlCount);
  DrawFrame(window);
  HWND text = GetDlgItem(window, cl::编辑框1);
  SendMessageW(text, EM_SETREADONLY, TRUE, 0);
  SetText(text, ChangelogText());
  if (TraditionalInterfaceOn()) ConvertChangelogTexts(window);
}

LRESULT CALLBACK ChangelogProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_CREATE:
      OnCreated(hwnd);
      return 0;
    case WM_COMMAND:
      if ((LOWORD(wp) == cl::按钮1 && HIWORD(wp) == BN_CLICKED) || LOWORD(wp) == IDCANCEL) DestroyWindow(hwnd);
      return 0;
    case WM_CTLCOLORSTATIC:
      // The read-only history keeps the white of a text box, so it reads like one.
      if ((HWND)lp == GetDlgItem(hwnd, cl::编辑框1)) {
        SetBkColor((HDC)wp, GetSysColor(COLOR_WINDOW));
        return (LRESULT)GetSysColorBrush(COLOR_WINDOW);
      }
      return TransparentStatic((HDC)wp);
    case WM_CLOSE:
      DestroyWindow(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

BOOL CALLBACK FindChangelog(HWND hwnd, LPARAM found) {
  wchar_t cls[64] = {};
  GetClassNameW(hwnd, cls, 64);
  if (lstrcmpW(cls, kChangelogClass) != 0) return TRUE;
  *reinterpret_cast<HWND*>(found) = hwnd;
  return FALSE;
}

}  // namespace

HWND ChangelogWindow() {
  HWND found = nullptr;
  EnumThreadWindows(GetCurrentThreadId(), FindChangelog, reinterpret_cast<LPARAM>(&found));
  return found;
}

void ConvertChangelogTexts(HWND window) {
  for (HWND h : {window, GetDlgItem(window, cl::编辑框1), GetDlgItem(window, cl::按钮1)}) SetText(h, Convert(GetText(h)));
}

HWND OpenChangelogWindow(HWND owner) {
  if (HWND open = ChangelogWindow()) {
    ShowWindow(open, SW_SHOWNORMAL);
    SetForegroundWindow(open);
    return open;
  }
  RECT r{};
  GetWindowRect(owner, &r);
  int x = (r.left + r.right) / 2 - kWindowW / 2, y = (r.top + r.bottom) / 2 - kWindowH / 2;
  HWND window = CreateOwnedWindow(owner,
                                  {kChangelogClass, ChangelogProc, kChangelogTitle.data(),
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, x, y, kWindowW, kWindowH},
                                  nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetFocus(GetDlgItem(window, cl::按钮1));
  return window;
}

}  // namespace lk::ui
