// Peer of the start-up benchmark: the smallest Win32 program that shows one window.
#include <windows.h>

// WM_CLOSE falls through to DefWindowProcW, which destroys the window; the WM_DESTROY that follows
// posts the quit message that ends main's loop.
static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

int main() {
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  wc.lpszClassName = L"PeerWindow";
  RegisterClassW(&wc);
  HWND h = CreateWindowW(L"PeerWindow", L"peer", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT, 302,
                         364, nullptr, nullptr, wc.hInstance, nullptr);
  // The style lacks WS_VISIBLE, so the window stays hidden until this call.
  ShowWindow(h, SW_SHOW);
  MSG msg;
  // Testing for > 0 also ends the loop on -1, GetMessageW's error result.
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
