#include "app/main_window.h"

#include <commctrl.h>

#include "app/commands.h"
#include "app/layout.h"
#include "app/startup.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"

namespace lk {

namespace {

MainWindow* g_main = nullptr;

void MsgCommand(MainWindow& mw, int id, int notify) { RunCommand(mw, id, notify); }

LRESULT MsgCtlColorStatic(MainWindow& mw, HDC dc, HWND ctl) {
  SetBkMode(dc, TRANSPARENT);
  if (GetDlgCtrlID(ctl) == mw::标签1) SetTextColor(dc, mw.statusColor);
  return (LRESULT)GetSysColorBrush(COLOR_BTNFACE);
}

LRESULT CALLBACK MainProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
  MainWindow* mw = g_main;
  switch (msg) {
    case WM_CREATE: {
      mw->hwnd = hwnd;
      SetUiWindow(hwnd);
      BuildMainControls(hwnd);
      return RunStartup(*mw) ? 0 : -1;
    }
    case WM_COMMAND:
      if (mw && lp) MsgCommand(*mw, LOWORD(wp), HIWORD(wp));
      else if (mw && HIWORD(wp) == 0) MsgCommand(*mw, LOWORD(wp), 0);  // menu
      return 0;
    case WM_TIMER:
      if (mw && wp < kTimerCount) RunTimer(*mw, (int)wp);
      return 0;
    case WM_HSCROLL:
      return 0;
    case WM_CTLCOLORSTATIC:
      if (mw) return MsgCtlColorStatic(*mw, (HDC)wp, (HWND)lp);
      break;
    case WM_APP_RUN_ON_UI:
      return HandleRunOnUi(lp);
    case WM_CLOSE:
      if (mw) RunClosing(*mw);
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: {
      bool quit = mw && mw->quitOnDestroy;
      if (mw) {
        if (mw->pathDialog) DestroyWindow(mw->pathDialog);
        if (mw->indicator) DestroyWindow(mw->indicator);
        mw->hwnd = nullptr;
      }
      SetUiWindow(nullptr);
      if (quit) PostQuitMessage(0);
      return 0;
    }
    case WM_NCDESTROY:
      if (mw && g_main == mw && !mw->hwnd) {
        g_main = nullptr;
        delete mw;
      }
      return 0;
  }
  return DefWindowProcW(hwnd, msg, wp, lp);
}

}  // namespace

MainWindow* Main() { return g_main; }

void MainWindow::SetTimerInterval(int id, UINT ms) {
  timerInterval[id] = ms;
  if (!hwnd) return;
  if (ms)
    SetTimer(hwnd, id, ms, nullptr);
  else
    KillTimer(hwnd, id);
}

bool MainWindow::MenuChecked(int id) const {
  return (GetMenuState(menuBar, id, MF_BYCOMMAND) & MF_CHECKED) != 0;
}

void MainWindow::CheckMenu(int id, bool on) {
  CheckMenuItem(menuBar, id, MF_BYCOMMAND | (on ? MF_CHECKED : MF_UNCHECKED));
}

void MainWindow::EnableMenu(int id, bool on) {
  EnableMenuItem(menuBar, id, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
}

MainWindow* CreateMainWindow(HINSTANCE inst, const MainWindowOptions& opt) {
  static bool controlsReady = false;
  if (!controlsReady) {
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_STANDARD_CLASSES | ICC_BAR_CLASSES | ICC_PROGRESS_CLASS};
    InitCommonControlsEx(&icc);
    controlsReady = true;
  }
  RegisterWindowClass(inst, kMainClass, MainProc);
  if (g_main) return nullptr;
  auto* mw = new MainWindow;
  mw->quitOnDestroy = opt.quitOnDestroy;
  mw->menuBar = BuildMainMenu();
  g_main = mw;
  HWND hwnd = CreateWindowExW(0, kMainClass, W(kDesignTitle).c_str(),
                              WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX,
                              CW_USEDEFAULT, CW_USEDEFAULT, kNarrowWidth, kWindowHeight, nullptr,
                              mw->menuBar, inst, nullptr);
  if (!hwnd) {
    // WM_CREATE refused (a second copy) or the window could not be made.
    if (g_main == mw) {
      g_main = nullptr;
      delete mw;
    }
    return nullptr;
  }
  return mw;
}

}  // namespace lk
