#pragma once
// Runs a function on the UI thread and waits for it. Worker threads (hotkey actions)
// touch windows and the game control state only through this.
#include <windows.h>

#include <functional>

namespace lk {

inline constexpr UINT WM_APP_RUN_ON_UI = WM_APP + 1;

// The window whose thread is the UI thread; its window procedure hands
// WM_APP_RUN_ON_UI to HandleRunOnUi. nullptr once that window is gone: from then on
// other threads' work is dropped, the UI thread itself still runs its own.
void SetUiWindow(HWND hwnd);
bool OnUiThread();
// Runs fn at once on the UI thread (or before any UI window existed), else hands it to
// the UI thread and waits. False when fn did not run because the UI window is gone.
bool RunOnUi(const std::function<void()>& fn);
LRESULT HandleRunOnUi(LPARAM lp);

// Lets pending window messages run (the "process events" of long operations).
void PumpPendingMessages();
// Waits ms milliseconds while handling window messages.
void WaitPumping(DWORD ms);

}  // namespace lk
