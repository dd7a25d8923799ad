// Peer of the idle benchmark: a main window and an invisible click-through notice running
// the program's idle timers (the status timer, the 10 ms key poll without a window, the
// notice's placement timer) with handlers that do nothing.
#include <windows.h>

#include "base/ids.h"

static VOID CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {}

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) return 0;
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

static LRESULT CALLBACK NoticeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_TIMER) return 0;
  if (m == WM_NCHITTEST) return HTTRANSPARENT;
  return DefWindowProcW(h, m, w, l);
}

int main() {
  HINSTANCE inst = GetModuleHandleW(nullptr);
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = inst;
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"PeerIdle";
  RegisterClassW(&wc);
  wc.lpfnWndProc = NoticeProc;
  wc.lpszClassName = L"PeerIdleNotice";
  RegisterClassW(&wc);
  HWND h = CreateWindowW(L"PeerIdle", L"peer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 302, 364,
                         nullptr, nullptr, inst, nullptr);
  HWND notice = CreateWindowExW(WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TRANSPARENT,
                                L"PeerIdleNotice", L"", WS_POPUP, 0, 0, 105, 41, h, nullptr, inst, nullptr);
  SetLayeredWindowAttributes(notice, 0, 0, LWA_ALPHA);
  ShowWindow(h, SW_SHOW);
  ShowWindow(notice, SW_SHOWNOACTIVATE);
  SetTimer(h, lk::kStatusTimer, lk::kStatusPeriodMs, nullptr);
  SetTimer(nullptr, 0, lk::kHotkeyPollMs, Poll);
  SetTimer(notice, 2, lk::kNoticePlacePeriodMs, nullptr);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
