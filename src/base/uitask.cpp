#include "base/uitask.h"

#include <atomic>

namespace lk {

namespace {
std::atomic<HWND> g_uiWindow{nullptr};
std::atomic<DWORD> g_uiThread{0};
}  // namespace

void SetUiWindow(HWND hwnd) {
  g_uiWindow = hwnd;
  g_uiThread = hwnd ? GetWindowThreadProcessId(hwnd, nullptr) : 0;
}

bool OnUiThread() { return g_uiThread == 0 || GetCurrentThreadId() == g_uiThread; }

void RunOnUi(const std::function<void()>& fn) {
  HWND hwnd = g_uiWindow;
  if (OnUiThread() || !hwnd || !IsWindow(hwnd)) {
    fn();
    return;
  }
  SendMessageW(hwnd, WM_APP_RUN_ON_UI, 0, reinterpret_cast<LPARAM>(&fn));
}

LRESULT HandleRunOnUi(LPARAM lp) {
  auto* fn = reinterpret_cast<const std::function<void()>*>(lp);
  if (fn) (*fn)();
  return 0;
}

void PumpPendingMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) {
      PostQuitMessage((int)msg.wParam);
      break;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void WaitPumping(DWORD ms) {
  DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    DWORD spent = GetTickCount() - start;
    if (spent >= ms) break;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, ms - spent, QS_ALLINPUT);
  }
}

}  // namespace lk
