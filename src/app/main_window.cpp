/*
 * Creates the main window, owns its state through the window's lifetime and hands its messages to
 * the parts of the program. CreateMainWindow allocates the MainWindow and passes it to the window;
 * WM_CREATE builds the narrow half and runs the start-up, and WM_NCDESTROY frees the object.
 * Commands and timers are looked up in route tables. Handlers that may touch controls outside the
 * narrow window call BuildLateHalf first.
 */
#include "app/main_window.h"

#include <commctrl.h>

#include "app/layout.h"
#include "app/routes.h"
#include "app/startup.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "patches/mod_install.h"

namespace lk {

namespace {

// Set before the window is created, so Main() already works during WM_CREATE; cleared when the
// window's state is freed.
MainWindow* g_main = nullptr;

// A null colour pointer means the label has no status colour of its own.
LRESULT CtlColorStatic(MainWindow& mw, HDC dc, HWND ctl) {
  COLORREF color;
  return TransparentStatic(dc, saves::StatusLabelColor(mw.saves, ctl, color) ? &color : nullptr);
}

// Messages that arrive before the state is attached, or after it is detached, get the default
// handling.
LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MainWindow* mw = WindowState<MainWindow>(hwnd, msg, lp);
  if (!mw) return DefWindowProcW(hwnd, msg, wp, lp);
  switch (msg) {
    case WM_CREATE:
      mw->hwnd = hwnd;
      SetUiWindow(hwnd);
      BuildMainControls(hwnd);
      // Returning -1 makes Windows destroy the new window, and CreateWindowExW then returns null.
      return RunStartup(*mw) ? 0 : -1;
    case WM_COMMAND:
      // A control sends its handle in lp and its notification code in the high word. A menu item
      // has zero in both and is passed on with notify 0; an accelerator, with 1 in the high word
      // and no handle, is ignored.
      if (lp || HIWORD(wp) == 0) RunCommand(*mw, LOWORD(wp), lp ? HIWORD(wp) : 0);
      return 0;
    case WM_TIMER:
      if (wp < kTimerCount) RunTimer(*mw, (int)wp);
      return 0;
    case WM_HSCROLL:
      game::OnScroll(mw->game, (HWND)lp);
      return 0;
    case WM_CTLCOLORSTATIC:
      return CtlColorStatic(*mw, (HDC)wp, (HWND)lp);
    case WM_DPICHANGED:
      return OnDpiChanged(hwnd, wp, lp);
    case WM_APP_RUN_ON_UI:
      BuildLateHalf(*mw);  // a hotkey's worker may reach for the game buttons
      return HandleRunOnUi(lp);
    case WM_APP_POSTED_TASK:
      BuildLateHalf(*mw);
      return HandlePostedTask(lp);
    case WM_APP_AFTER_SHOWN:
      RunAfterShown(*mw);
      return 0;
    case WM_APP_MOD_DROPPED:
    case WM_APP_MOD_INSTALLED:
      BuildLateHalf(*mw);
      patches::OnModMessage(mw->patches, msg);
      return 0;
    case WM_CLOSE:
      BuildLateHalf(*mw);  // the closing step stores the slider's position
      RunClosing(*mw);
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY:
      // The drop target is given up while OLE is still running, so this stands before
      // OleUninitialize.
      patches::RevokeDropTarget(mw->patches);
      patches::StopModInstalls(mw->patches);
      if (mw->oleReady) OleUninitialize();
      mw->oleReady = false;
      saves::DestroyWindows(mw->saves);
      game::DestroyWindows(mw->game);
      mw->hwnd = nullptr;
      SetUiWindow(nullptr);
      if (mw->quitOnDestroy) PostQuitMessage(0);
      return 0;
    case WM_NCDESTROY:
      // The last message a window gets. The stored pointer is cleared before the delete, so the
      // window never refers to freed state.
      SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
      if (g_main == mw) g_main = nullptr;
      delete mw;
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

// The parts point at this object and at its own game member, so it must stay at one address; a
// copy would still point into the original.
MainWindow::MainWindow() {
  game.ui = this;
  saves.ui = this;
  saves.game = &game;
  patches.ui = this;
  patches.game = &game;
  presentation.ui = this;
  presentation.game = &game;
  info.ui = this;
  skin.ui = this;
  editor.ui = this;
  editor.game = &game;
  online.ui = this;
}

MainWindow* Main() { return g_main; }

void RunCommand(MainWindow& mw, int id, int notify) {
  // Every command may need the controls outside the narrow window; during start-up the
  // narrow window's own boxes notify while their steps fill them, and need nothing more.
  if (mw.started || !IsNarrowControl(id)) BuildLateHalf(mw);
  // Identifiers without a route, and routes without a handler, are passed over silently.
  if (const CommandRoute* r = FindCommandRoute(id); r && r->handler) r->handler(mw, id, notify);
}

void RunTimer(MainWindow& mw, int id) {
  BuildLateHalf(mw);
  if (const TimerRoute* r = FindTimerRoute(id)) r->handler(mw, id);
}

MainWindow* CreateMainWindow(HINSTANCE inst, const MainWindowOptions& opt) {
  static bool controlsReady = false;
  if (!controlsReady) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    controlsReady = true;
  }
  RegisterWindowClass(inst, kMainClass, MainProc);
  // One main window at a time: a second call returns null and leaves the first untouched.
  if (g_main) return nullptr;
  auto* mw = new MainWindow;
  mw->quitOnDestroy = opt.quitOnDestroy;
  mw->menuBar = BuildMainMenu();
  g_main = mw;
  const int dpi = SystemDpi();
  HWND hwnd = CreateWindowExW(0, kMainClass, W(kDesignTitle).c_str(),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              CW_USEDEFAULT, CW_USEDEFAULT, ToPx(kNarrowWidth, dpi), ToPx(kWindowHeight, dpi),
                              nullptr, mw->menuBar, inst, mw);
  if (!hwnd) {
    // A refused WM_CREATE (a second copy) destroyed the window, and WM_NCDESTROY freed mw.
    if (g_main == mw) {
      // g_main still set means WM_NCDESTROY never ran, so mw is still ours to free. The test above
      // compares pointers only, as mw may already be gone.
      g_main = nullptr;
      delete mw;
    }
    return nullptr;
  }
  return mw;
}

}  // namespace lk
