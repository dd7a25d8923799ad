// The one-key save setup window "请配置各项参数..": the save key, the game version, the
// notes, and "确认嵌入". It widens for version 12 and above to show "*重要说明*".
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "patches/core/one_key_save.h"
#include "patches/patches.h"

namespace lk::patches {

namespace {

using enum Ctl;

constexpr int kMoveTimer = 1;  // 时钟1
// Outer widths, frame included. OnOlder compares the window with kNarrow for equality, so a full
// widening and a full narrowing must add and remove the same number of pixels.
constexpr int kNarrow = 244, kGroupNarrow = 222;

const ControlRow kSetupControls[] = {
    {ok::分组框1, Group, 0, "", 8, 8, 278, 122},
    {ok::透明标签1, Label, 0, "保存键:", 36, 22, 60, 20},
    {ok::组合框_OKS, Combo, 0, "", 84, 23, 56, 0},
    {ok::透明标签2, Label, 0, "游戏版本:", 16, 54, 60, 20},
    {ok::单选框1, RadioFirst, 0, "12版及以上", 75, 58, 96, 16},
    {ok::单选框2, Radio, 0, "11版及以下", 75, 78, 96, 16},
    {ok::按钮2, Button, 0, "*重要说明*", 140, 43, 96, 40},
    {ok::按钮1, Button, 0, "确认嵌入", 79, 114, 80, 28},
};
constexpr size_t kSetupControlCount = sizeof kSetupControls / sizeof kSetupControls[0];

// Per-window state. state records the last direction begun, so a second click on the same version
// does not restart the steps; steps is the number of moves left and also sets the size of the next
// one.
struct Setup {
  Patches* p;
  int state = 0;  // 0 initial, 1 widening or wide, 2 narrowing or narrow
  int steps = 0;
};

HWND C(HWND w, int id) { return GetDlgItem(w, id); }

// A control's rectangle in the client coordinates of w, the ones SetWindowPos expects for a child,
// so its left and top can be passed straight back.
RECT Place(HWND w, int id) {
  RECT r;
  GetWindowRect(C(w, id), &r);
  MapWindowPoints(nullptr, w, (POINT*)&r, 2);
  return r;
}
void SetLeft(HWND w, int id, int left) {
  RECT r = Place(w, id);
  SetWindowPos(C(w, id), nullptr, left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
int Width(HWND h) {
  RECT r;
  GetWindowRect(h, &r);
  return r.right - r.left;
}
void SetWidth(HWND h, int width) {
  RECT r;
  GetWindowRect(h, &r);
  SetWindowPos(h, nullptr, 0, 0, width, r.bottom - r.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void OnCreated(HWND w, Setup& s) {
  BuildControls(w, kSetupControls, kSetupControlCount);
  HWND box = C(w, ok::组合框_OKS);
  for (int k = 1; k <= 12; ++k) SendMessageW(box, CB_ADDSTRING, 0, (LPARAM)(L"F" + std::to_wstring(k)).c_str());
  // Index 4 is F5; OnConfirm turns the index back into the key number by adding 1.
  SendMessageW(box, CB_SETCURSEL, 4, 0);
  SetWidth(w, kNarrow);
  SetWidth(C(w, ok::分组框1), kGroupNarrow);
  SetLeft(w, ok::按钮1, 79);
  ShowWindow(C(w, ok::按钮2), SW_HIDE);
  s.state = 0;
  if (TraditionalInterfaceOn()) {
    SetText(w, Convert(GetText(w)));
    for (int id : {ok::透明标签1, ok::透明标签2, ok::单选框1, ok::单选框2, ok::按钮1})
      SetText(C(w, id), Convert(GetText(C(w, id))));
  }
}

void OnNewer(HWND w, Setup& s) {
  if (s.state != 0 && s.state != 2) return;
  SetLeft(w, ok::按钮1, 80);
  ShowWindow(C(w, ok::按钮2), SW_SHOW);
  // Each tick lowers steps before using it, so the moves are 10, 9, ... 0, 55 pixels in all: the
  // window goes from 244 to 299 and the group box from 222 to 277.
  s.steps = 11;
  SetTimer(w, kMoveTimer, 10, nullptr);
  s.state = 1;
}

void OnOlder(HWND w, Setup& s) {
  // Nothing to narrow, as on a first choice of the older version; state stays as it is, so OnNewer
  // can still widen.
  if (Width(w) == kNarrow) return;
  if (s.state != 0 && s.state != 1) return;
  SetLeft(w, ok::按钮1, 107);
  ShowWindow(C(w, ok::按钮2), SW_HIDE);
  SetLeft(w, ok::按钮2, 140);
  s.steps = 11;
  SetTimer(w, kMoveTimer, 10, nullptr);
  s.state = 2;
}

// The direction is read from the radio button on every tick, not from state.
void OnMoveTick(HWND w, Setup& s) {
  bool widen = IsChecked(C(w, ok::单选框1));
  if (s.steps > 0) {
    --s.steps;
    int d = widen ? s.steps : -s.steps;
    // The buttons move about half as far as the edge, rounded up: steps 10 and 9 both give 5, and
    // a full run adds up to 30.
    int half = (s.steps + 1) / 2 * (widen ? 1 : -1);
    SetWidth(w, Width(w) + d);
    SetWidth(C(w, ok::分组框1), Width(C(w, ok::分组框1)) + d);
    SetLeft(w, ok::按钮1, Place(w, ok::按钮1).left + half);
    SetLeft(w, ok::按钮2, Place(w, ok::按钮2).left + half);
  } else {
    s.steps = 0;
    // The rounded halves end a little off (80 + 30 = 110), so the last tick sets the final
    // positions.
    SetLeft(w, ok::按钮1, widen ? 106 : 76);
    SetLeft(w, ok::按钮2, widen ? 166 : 140);
    KillTimer(w, kMoveTimer);
  }
  PumpPendingMessages();
}

// The window closes only when the install succeeds; after a failure it stays open with the choices
// kept.
void OnConfirm(HWND w, Setup& s) {
  bool newer = IsChecked(C(w, ok::单选框1)), older = IsChecked(C(w, ok::单选框2));
  if (!newer && !older) {
    Msg(std::string(kChooseVersion), "");
    return;
  }
  int fkey = (int)SendMessageW(C(w, ok::组合框_OKS), CB_GETCURSEL, 0, 0) + 1;
  if (InstallOneKeySave(*s.p, fkey, newer)) DestroyWindow(w);
}

LRESULT SetupMessage(Setup& state, HWND w, UINT msg, WPARAM wp, LPARAM lp) {
  Setup* s = &state;
  switch (msg) {
    case WM_CREATE:
      OnCreated(w, *s);
      return 0;
    case WM_COMMAND:
      // BN_CLICKED is 0, so an IDCANCEL command with a zero high word gets through too, while the
      // combo box's notifications stop here.
      if (HIWORD(wp) != BN_CLICKED) return 0;
      switch (LOWORD(wp)) {
        case ok::单选框1: OnNewer(w, *s); break;
        case ok::单选框2: OnOlder(w, *s); break;
        case ok::按钮2:
          Msg(Convert(std::string(kWarningText)), std::string(kWarningTitle), MB_OK | MB_ICONEXCLAMATION);
          break;
        case ok::按钮1: OnConfirm(w, *s); break;
        case IDCANCEL: DestroyWindow(w); break;
      }
      return 0;
    case WM_TIMER:
      if (wp == kMoveTimer) OnMoveTick(w, *s);
      return 0;
  }
  return OwnedWindowDefault(w, msg, wp, lp, Closing::kDestroy);
}

}  // namespace

// The window starts 300 wide and OnCreated narrows it during WM_CREATE, before this returns. The
// temporary title string lives until the call has ended.
HWND CreateOneKeySetup(Patches& p) {
  // The window owns its state from its first message on.
  HWND w = CreateOwnedWindow(p.ui->hwnd,
                             {kOneKeySetupClass, StateWindowProc<Setup, SetupMessage>, std::string(kSetupTitle).c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME, 50, 50, 300, 184},
                             new Setup{&p});
  return w;
}

void RunOneKeySetup(Patches& p) {
  if (HWND w = CreateOneKeySetup(p)) RunModal(p.ui->hwnd, w, GetDlgItem(w, ok::组合框_OKS));
}

}  // namespace lk::patches
