/*
 * Keeps the record of timer periods and the system's timers in step, and reads or sets menu bar
 * items by command id.
 */
#include "base/main_surface.h"

namespace lk {

HINSTANCE MainSurface::Instance() const {
  return hwnd ? (HINSTANCE)GetWindowLongPtrW(hwnd, GWLP_HINSTANCE) : GetModuleHandleW(nullptr);
}

void MainSurface::SetTimerInterval(int id, UINT ms) {
  // Stored before the window check, so TimerRunning reflects the last request; id must lie below
  // kTimerCount.
  timerInterval[id] = ms;
  if (!hwnd) return;
  if (ms)
    SetTimer(hwnd, id, ms, nullptr);
  else
    KillTimer(hwnd, id);
}

bool MainSurface::MenuChecked(int id) const {
  return (GetMenuState(menuBar, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void MainSurface::CheckMenu(int id, bool on) {
  CheckMenuItem(menuBar, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void MainSurface::EnableMenu(int id, bool on) {
  EnableMenuItem(menuBar, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

}  // namespace lk
