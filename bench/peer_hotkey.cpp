// Peer of the hotkey benchmark: the least a key poller can do. Samples F10 every 10 ms
// from a thread timer, as the program does, and on a press shows or hides the window
// whose handle it is given, on its own thread.
#include <windows.h>

#include <cstdlib>

#include "base/ids.h"

static HWND g_target;
static bool g_down;

static VOID CALLBACK Poll(HWND, UINT, UINT_PTR, DWORD) {
  bool down = (GetAsyncKeyState(VK_F10) & 0x8000) != 0;
  if (down && !g_down) ShowWindow(g_target, IsWindowVisible(g_target) ? SW_HIDE : SW_SHOW);
  g_down = down;
}

static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
  if (m == WM_DESTROY) {
    PostQuitMessage(0);
    return 0;
  }
  return DefWindowProcW(h, m, w, l);
}

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  g_target = (HWND)(INT_PTR)std::strtoll(argv[1], nullptr, 10);
  WNDCLASSW wc{};
  wc.lpfnWndProc = Proc;
  wc.hInstance = GetModuleHandleW(nullptr);
  wc.lpszClassName = L"PeerHotkey";
  RegisterClassW(&wc);
  CreateWindowW(L"PeerHotkey", L"peer", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100, nullptr, nullptr,
                wc.hInstance, nullptr);
  SetTimer(nullptr, 0, lk::kHotkeyPollMs, Poll);
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
  return 0;
}
