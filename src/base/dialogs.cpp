#include "base/dialogs.h"

#include "base/core/textconv.h"
#include "base/wintext.h"

namespace lk {

HWND CreateOwnedWindow(HWND owner, const OwnedWindow& window, void* state) {
  HINSTANCE inst = owner ? (HINSTANCE)GetWindowLongPtrW(owner, GWLP_HINSTANCE) : GetModuleHandleW(nullptr);
  RegisterWindowClass(inst, window.className, window.proc);
  return CreateWindowExW(window.exStyle, window.className, W(window.title ? window.title : "").c_str(),
                         window.style, window.x, window.y, window.w, window.h, owner, nullptr, inst, state);
}

void* WindowStateOf(HWND hwnd, UINT msg, LPARAM lp) {
  if (msg == WM_NCCREATE) {
    void* state = reinterpret_cast<CREATESTRUCTW*>(lp)->lpCreateParams;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    return state;
  }
  // Messages that come before WM_NCCREATE, such as WM_GETMINMAXINFO, read 0 here, so callers must
  // expect null.
  return reinterpret_cast<void*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
}

LRESULT TransparentStatic(HDC dc, COLORREF* textColor) {
  SetBkMode(dc, TRANSPARENT);
  if (textColor) SetTextColor(dc, *textColor);
  // A system brush belongs to Windows and must not be deleted.
  return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT OwnedWindowDefault(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp, Closing closing) {
  switch (msg) {
    case WM_CTLCOLORSTATIC:
      return TransparentStatic((HDC)wp);
    case WM_CLOSE:
      if (closing == Closing::kModal)
        CloseModal(hwnd);
      else
        DestroyWindow(hwnd);
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

void ConvertCaptions(HWND window, const ControlRow* specs, size_t count) {
  SetText(window, Convert(GetText(window)));
  for (size_t i = 0; i < count; ++i) {
    HWND c = GetDlgItem(window, specs[i].id);
    SetText(c, Convert(GetText(c)));
  }
}

void RunModal(HWND owner, HWND dialog, HWND focus) {
  EnableWindow(owner, FALSE);
  ShowWindow(dialog, SW_SHOW);
  if (focus) SetFocus(focus);
  MSG msg;
  while (IsWindow(dialog)) {
    BOOL got = GetMessageW(&msg, nullptr, 0, 0);
    if (got <= 0) {
      // GetMessageW has taken WM_QUIT off the queue; posting it again with its exit code lets the
      // outer loop end too.
      if (got == 0) PostQuitMessage((int)msg.wParam);
      break;
    }
    // Handles Tab, Enter and Escape as in a dialog; a message it takes must not be dispatched a
    // second time.
    if (IsDialogMessageW(dialog, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  if (IsWindow(dialog)) DestroyWindow(dialog);
  EnableWindow(owner, TRUE);
  if (IsWindowVisible(owner)) SetActiveWindow(owner);
}

void CloseModal(HWND window) {
  if (HWND owner = GetWindow(window, GW_OWNER)) EnableWindow(owner, TRUE);
  DestroyWindow(window);
}

void CaretToEnd(HWND edit) {
  int len = GetWindowTextLengthW(edit);
  SendMessageW(edit, EM_SETSEL, len, len);
}

}  // namespace lk
