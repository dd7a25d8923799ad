#include "ui/changelog_window.h"

#include <string>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/handles.h"
#include "base/ids.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "ui/core/changelog.h"

namespace lk::ui {

using enum Ctl;

namespace {

constexpr int kWindowW = 358, kWindowH = 312;
// The frame of box-drawing characters spans this area (design pixels); the labels sit on
// its top line.
constexpr RECT kFrame = {5, 14, 347, 234};

const ControlRow kChangelogControls[] = {
    {cl::标签1, Label, 0, kChangelogHeading.data(), 20, 14, 80, 13},
    {cl::标签2, Label, 0, kProductName.data(), 250, 14, 80, 13},
    {cl::编辑框1, MultiEdit, 0, "", 17, 39, 317, 187},
    {cl::按钮1, Button, 0, kChangelogOk.data(), 136, 240, 80, 32},
};
constexpr size_t kChangelogControlCount = sizeof kChangelogControls / sizeof kChangelogControls[0];

// The frame, character by character at the font's own cell sizes, so it closes whatever
// width the font gives a blank. The side bars overlap by half a cell to join up.
void PaintFrame(HWND window, HDC dc) {
  const int dpi = DpiOf(window);
  SelectedObject font(dc, UiFont(dpi));
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
  SIZE cell{};
  GetTextExtentPoint32W(dc, L"\u2500", 1, &cell);  // "─"
  if (cell.cx > 0 && cell.cy > 1) {
    const int left = ToPx(kFrame.left, dpi), top = ToPx(kFrame.top, dpi);
    const int right = left + ((ToPx(kFrame.right, dpi) - left) / cell.cx - 1) * cell.cx;
    const int bottom = top + ((ToPx(kFrame.bottom, dpi) - top) / cell.cy - 1) * cell.cy;
    for (int x = left + cell.cx; x < right; x += cell.cx) {
      TextOutW(dc, x, top, L"\u2500", 1);
      TextOutW(dc, x, bottom, L"\u2500", 1);
    }
    for (int y = top + cell.cy; y < bottom; y += cell.cy / 2) {
      TextOutW(dc, left, y, L"\u2502", 1);  // "│"
      TextOutW(dc, right, y, L"\u2502", 1);
    }
    TextOutW(dc, left, top, L"\u250C", 1);  // "┌" "┐" "└" "┘"
    TextOutW(dc, right, top, L"\u2510", 1);
    TextOutW(dc, left, bottom, L"\u2514", 1);
    TextOutW(dc, right, bottom, L"\u2518", 1);
  }
}

// The labels on the frame's top line are as wide as their texts, so they hide the line
// only where they stand.
void FitLabel(HWND window, int id, bool fromRight) {
  HWND label = GetDlgItem(window, id);
  RECT r;
  GetWindowRect(label, &r);
  MapWindowPoints(nullptr, window, (POINT*)&r, 2);
  std::wstring text = W(GetText(label));
  SIZE size{};
  {
    WindowDc dc(label);
    SelectedObject font(dc.get(), UiFontOf(window));
    GetTextExtentPoint32W(dc.get(), text.c_str(), (int)text.size(), &size);
  }
  int w = size.cx + Px(window, 6);
  SetWindowPos(label, nullptr, fromRight ? r.right - w : r.left, r.top, w, r.bottom - r.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void FitLabels(HWND window) {
  FitLabel(window, cl::标签1, false);
  FitLabel(window, cl::标签2, true);
}

void OnCreated(HWND window) {
  BuildControls(window, kChangelogControls, kChangelogControlCount);
  FitLabels(window);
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
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(hwnd, &ps);
      PaintFrame(hwnd, dc);
      EndPaint(hwnd, &ps);
      return 0;
    }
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
    case WM_DPICHANGED:
      OnDpiChanged(hwnd, wp, lp);
      FitLabels(hwnd);  // to the texts in the font of the new DPI
      return 0;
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
  if (!window) return;  // "convert all texts" calls it whether the window is open or not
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
  POINT at = CentredOn(r, kWindowW, kWindowH, DpiForNewWindow(owner));
  HWND window = CreateOwnedWindow(owner,
                                  {kChangelogClass, ChangelogProc, kChangelogTitle.data(),
                                   WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN, WS_EX_DLGMODALFRAME, at.x,
                                   at.y, kWindowW, kWindowH},
                                  nullptr);
  if (!window) return nullptr;
  ShowWindow(window, SW_SHOW);
  SetFocus(GetDlgItem(window, cl::按钮1));
  return window;
}

}  // namespace lk::ui
