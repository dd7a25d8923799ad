#pragma once
// What every subsystem may see of the main window: its handle, menu bar, timers and
// controls. The subsystems' own state lives with each subsystem.
#include <windows.h>

#include "base/ids.h"

namespace lk {

struct MainSurface {
  HWND hwnd = nullptr;
  HMENU menuBar = nullptr;
  UINT timerInterval[kTimerCount] = {};

  HWND Ctl(int id) const { return GetDlgItem(hwnd, id); }
  HINSTANCE Instance() const;
  // Starts (ms > 0) or stops (0) a main-window timer.
  void SetTimerInterval(int id, UINT ms);
  bool TimerRunning(int id) const { return timerInterval[id] != 0; }
  bool MenuChecked(int id) const;
  void CheckMenu(int id, bool on);
  void EnableMenu(int id, bool on);
};

inline constexpr const char* kDesignTitle = "Larderkeep";
inline constexpr const char* kVersionTag = "1.77";
inline constexpr int kNarrowWidth = 302;
inline constexpr int kWideWidth = 686;
inline constexpr int kWindowHeight = 364;

}  // namespace lk
