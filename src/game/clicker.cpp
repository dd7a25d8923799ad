// The mouse auto-clicker: its "启用" box, the toggle, the click timer and the notice
// "鼠标连打中" that fades in and out over the game while it runs.
#include <windows.h>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game.h"
#include "game/process.h"

namespace lk::game {

namespace set = settings;

namespace {

// The notice's own timers.
constexpr UINT_PTR kFadeTimer = 1;
constexpr UINT_PTR kPlaceTimer = 2;
constexpr int kLabelId = 1;

std::int64_t NowMs() { return (std::int64_t)GetTickCount64(); }

void StartFade(Game& g) {
  if (g.indicator) SetTimer(g.indicator, kFadeTimer, kNoticeFadePeriodMs, nullptr);
}

void SetAllowed(Game& g, bool on) {
  g.autoClickAllowed = on;
  ShowClickerControls(g);
  set::Set(kAutoClickKey, AutoClickSetting(on));
}

}  // namespace

void OnAutoClickBoxClick(Game& g) { SetAllowed(g, IsChecked(g.ui->Ctl(mw::选择框2))); }

void ShowClickerControls(Game& g) {
  bool running = ClickerRunning(g);
  SetChecked(g.ui->Ctl(mw::选择框2), g.autoClickAllowed);
  Enable(g.ui->Ctl(mw::选择框2), !running);
  Enable(g.ui->Ctl(mw::组合框_C), g.autoClickAllowed && !running);
}

void OnClickTick(Game& g) {
  // Counted against the clock: a late tick sends what is due, a stalled one drops it.
  int due = DueClicks(g.clicks, NowMs());
  if (!due) return;
  // The captured game window while it lives and shows: two walks of the process list
  // every 50 ms would make the ticks late on a busy machine, and late ticks lose clicks.
  HWND game = g.gameWindow;
  if (!game || !IsWindow(game) || !IsWindowVisible(game)) {
    if (!proc::Exists(proc::kGameExe)) return;
    game = proc::FindWindowOf(proc::kGameExe);
  }
  if (!game) return;
  POINT cursor, origin{0, 0};
  GetCursorPos(&cursor);
  ClientToScreen(game, &origin);
  LPARAM at = (LPARAM)PackClickPosition(cursor.x - origin.x, cursor.y - origin.y);
  for (int i = 0; i < due; ++i)
    for (const ClickMessage& m : kClickMessages) PostMessageW(game, m.message, m.wParam, at);
}

namespace {

// Whether the foreground window belongs to the game. Asked again only when another window
// comes to the front (a window belongs to one process for life): the 1 ms tick would
// otherwise ask Wine's server, or walk the process list, a thousand times a second.
bool ForegroundIsGame(Game& g) {
  HWND front = GetForegroundWindow();
  if (front != g.lastForeground) {
    g.lastForeground = front;
    HWND top = front ? GetAncestor(front, GA_ROOT) : nullptr;
    DWORD pid = 0;
    if (top) GetWindowThreadProcessId(top, &pid);
    g.foregroundIsGame = pid && IndicatorShownFor(proc::ExeNameOf(pid));
  }
  return g.foregroundIsGame;
}

void OnPlaceTick(Game& g, HWND notice) {
  // At alpha 0 the notice cannot be seen: it stays hidden (a shown notice without a
  // title would be the window the single-instance check finds first), with nothing to
  // place and nobody to ask about the foreground; the idle program runs this tick too.
  if (g.fade.alpha == 0) {
    if (IsWindowVisible(notice)) ShowWindow(notice, SW_HIDE);
    return;
  }
  if (g.gameWindow && g.ui->hwnd) {
    RECT own, ownClient, game, now;
    GetWindowRect(g.ui->hwnd, &own);
    GetClientRect(g.ui->hwnd, &ownClient);
    GetWindowRect(g.gameWindow, &game);
    ScreenPoint p = IndicatorPosition(game.left, game.top, own.right - own.left, ownClient.right,
                                      own.bottom - own.top, ownClient.bottom, DpiOf(notice));
    GetWindowRect(notice, &now);
    if (now.left != p.x || now.top != p.y)
      SetWindowPos(notice, nullptr, p.x, p.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  bool shown = ForegroundIsGame(g);
  if (shown != (IsWindowVisible(notice) != 0)) ShowWindow(notice, shown ? SW_SHOWNOACTIVATE : SW_HIDE);
}

void OnFadeTick(Game& g, HWND notice) {
  FadeTick t = StepIndicatorFade(g.fade, ClickerRunning(g));
  if (t.apply) SetLayeredAlpha(notice, t.alpha, true);
  if (t.stop) KillTimer(notice, kFadeTimer);
}

LRESULT CALLBACK IndicatorProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Game* g = WindowState<Game>(h, m, l);
  switch (m) {
    case WM_CREATE: {
      const int dpi = DpiOf(h);
      NoteDpi(h, dpi);
      HWND label = CreateWindowExW(0, L"STATIC", W(kIndicatorText).c_str(),
                                   WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE, 0, 0,
                                   ToPx(kIndicatorWidth, dpi), ToPx(kIndicatorHeight, dpi), h,
                                   (HMENU)(INT_PTR)kLabelId, ((CREATESTRUCTW*)l)->hInstance, nullptr);
      SendMessageW(label, WM_SETFONT, (WPARAM)UiFont(dpi), FALSE);
      if (TraditionalInterfaceOn()) SetText(label, ShowText(kIndicatorText));
      return 0;
    }
    case WM_TIMER:
      if (!g) return 0;
      if (w == kFadeTimer) OnFadeTick(*g, h);
      if (w == kPlaceTimer) OnPlaceTick(*g, h);
      return 0;
    case WM_DPICHANGED:
      return OnDpiChanged(h, w, l);
    case WM_NCHITTEST:
      return HTTRANSPARENT;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
  }
  return DefWindowProcW(h, m, w, l);
}

}  // namespace

void ClickerToggle(Game& g) {
  // Decided and done in one go on the UI thread, with the timers it starts and stops.
  RunOnUi([&] {
    switch (DecideClickToggle(g.autoClickAllowed, proc::Exists(proc::kGameExe),
                              ClickerRunning(g))) {
      case ClickToggle::Nothing:
        return;
      case ClickToggle::Start:
        g.fade = {};
        StartFade(g);
        g.clicks = StartClickSchedule(NowMs());
        g.ui->SetTimerInterval(kAutoClick, (UINT)kClickPeriodMs);
        ShowClickerControls(g);
        return;
      case ClickToggle::Stop:
        StartFade(g);
        g.ui->SetTimerInterval(kAutoClick, 0);
        ShowClickerControls(g);
        return;
    }
  });
}

void CreateIndicatorAtStart(Game& g) {
  g.fade = {};
  g.indicator = CreateOwnedWindow(g.ui->hwnd,
                                  {kIndicatorClass, IndicatorProc, "", WS_POPUP,
                                   WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, 0, 0, kIndicatorWidth,
                                   kIndicatorHeight},
                                  &g);
  if (!g.indicator) return;
  // Invisible at alpha 0 and never in the way of the mouse. Left hidden: the placement
  // tick shows it once there is something to see (shown now, it would be the window a
  // second copy's single-instance check finds first).
  SetLayeredAlpha(g.indicator, 0, true);
  StartFade(g);
  // Its 1 ms placement tick comes at the system's 10 ms minimum, the poller's period.
  StartInStepWithPoller(g, g.indicator, kPlaceTimer, kNoticePlacePeriodMs);
}


}  // namespace lk::game
