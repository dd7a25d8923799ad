// The mouse auto-clicker: its "启用" box, the toggle, the click timer and the notice
// "鼠标连打中" that fades in and out over the game while it runs.
#include <windows.h>

#include <functional>
#include <memory>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/core/control_text.h"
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

std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> g_clickPoster;
const ClickDpiCalls* g_dpiCallsForTests = nullptr;

// The per-monitor calls exist from Windows 8.1 (monitor) and 10 (window) on; without them
// clicks go out in physical pixels, as every window then has them.
const ClickDpiCalls& DpiCalls() {
  if (g_dpiCallsForTests) return *g_dpiCallsForTests;
  static const ClickDpiCalls calls = [] {
    ClickDpiCalls c;
    if (HMODULE user32 = GetModuleHandleW(L"user32.dll"))
      c.forWindow = reinterpret_cast<decltype(c.forWindow)>(
          reinterpret_cast<void*>(GetProcAddress(user32, "GetDpiForWindow")));
    if (HMODULE shcore = LoadLibraryW(L"shcore.dll"))
      c.forMonitor = reinterpret_cast<decltype(c.forMonitor)>(
          reinterpret_cast<void*>(GetProcAddress(shcore, "GetDpiForMonitor")));
    return c;
  }();
  return calls;
}

// The cursor's offset from the game's client origin, in the game window's own pixels.
ClientOffset CursorInGame(HWND game) {
  POINT cursor, origin{0, 0};
  GetCursorPos(&cursor);
  ClientToScreen(game, &origin);
  int windowDpi = 0, monitorDpi = 0;
  const ClickDpiCalls& calls = DpiCalls();
  if (calls.forWindow && calls.forMonitor) {
    windowDpi = (int)calls.forWindow(game);
    UINT x = 0, y = 0;
    constexpr int kEffectiveDpi = 0;  // MDT_EFFECTIVE_DPI
    if (SUCCEEDED(calls.forMonitor(MonitorFromWindow(game, MONITOR_DEFAULTTONEAREST), kEffectiveDpi, &x, &y)))
      monitorDpi = (int)x;
  }
  return ToWindowPixels(cursor.x - origin.x, cursor.y - origin.y, windowDpi, monitorDpi);
}

BOOL PostClick(HWND game, UINT message, WPARAM wp, LPARAM lp) {
  return g_clickPoster ? g_clickPoster(game, message, wp, lp) : PostMessageW(game, message, wp, lp);
}

void StopClicker(Game& g) {
  StartFade(g);
  g.ui->SetTimerInterval(kAutoClick, 0);
  ShowClickerControls(g);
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
  // A tick already queued when the clicker stopped sends nothing.
  if (!ClickerRunning(g)) return;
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
  ClientOffset at = CursorInGame(game);
  LPARAM packed = (LPARAM)PackClickPosition(at.x, at.y);
  for (int i = 0; i < due; ++i) {
    for (const ClickMessage& m : kClickMessages) {
      if (PostClick(game, m.message, m.wParam, packed)) continue;
      // Refused (a game with higher rights, a full queue): clicking on would only fail
      // twenty times a second. Stopped first, so the message is said once.
      DWORD error = GetLastError();
      StopClicker(g);
      std::string text = kClicksRefusedText;
      if (error == ERROR_ACCESS_DENIED) text += std::string("\r\n") + kGameElevatedText;
      Error(text);
      return;
    }
  }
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

namespace {

void ApplyClickToggle(Game& g, bool gameExists) {
  switch (DecideClickToggle(g.autoClickAllowed, gameExists, ClickerRunning(g))) {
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
      StopClicker(g);
      return;
  }
}

}  // namespace

void ClickerToggle(Game& g) {
  // A running clicker stops whether or not the game is there: no process list to walk.
  if (ClickerRunning(g)) {
    ApplyClickToggle(g, false);
    return;
  }
  // Whether the game runs is asked off the UI thread; the decision is taken on it when the
  // answer comes, against the clicker's state then (a second press meanwhile stops it).
  auto exists = std::make_shared<bool>(false);
  Game* gp = &g;
  if (!RunOnWorker([exists] { *exists = proc::Exists(proc::kGameExe); },
                   [gp, exists] { ApplyClickToggle(*gp, *exists); }))
    ApplyClickToggle(g, proc::Exists(proc::kGameExe));  // one quick walk here rather than none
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

void SetClickPosterForTests(std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> poster) {
  g_clickPoster = std::move(poster);
}
void SetClickDpiCallsForTests(const ClickDpiCalls* calls) { g_dpiCallsForTests = calls; }


}  // namespace lk::game
