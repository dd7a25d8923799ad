// Game-window transparency: the layered-window routine, "启用透明", the slider, and the
// panel that slides in and out of the window.
#include <windows.h>
#include <commctrl.h>

#include "base/core/textconv.h"
#include "base/dpi.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game.h"
#include "game/process.h"

namespace lk::game {

namespace set = settings;

namespace {

int SliderPosition(Game& g) { return (int)SendMessageW(g.ui->Ctl(mw::kOpacitySlider), TBM_GETPOS, 0, 0); }

// In design pixels, as the slide counts.
int PanelLeft(Game& g) { return DesignRectOf(g.ui->Ctl(mw::kTransparencyGroup)).left; }

void MovePanelBy(Game& g, int dx) {
  if (dx) MoveControlsBy(g.ui->hwnd, {mw::kTransparencyGroup, mw::kTransparencyCheck, mw::kOpacitySlider}, dx, 0);
}

int SlideTimer(SlideDirection d) { return d == SlideDirection::In ? kPanelSlideIn : kPanelSlideOut; }

void OnPanelButton(Game& g) {
  g.panel = StartPanelSlide(PanelLeft(g));
  Enable(g.ui->Ctl(mw::按钮_游戏透明度), false);
  // Over the controls it slides across; the box stays under its own controls.
  for (int id : {mw::kTransparencyGroup, mw::kTransparencyCheck, mw::kOpacitySlider})
    SetWindowPos(g.ui->Ctl(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  g.ui->SetTimerInterval(SlideTimer(g.panel.direction), 1);
}

void OnPanelStep(Game& g, int timer) {
  if (timer != SlideTimer(g.panel.direction)) {
    g.ui->SetTimerInterval(timer, 0);  // a tick left over from a finished slide
    return;
  }
  int before = g.panel.left;
  bool done = PanelSlideTick(g.panel);
  MovePanelBy(g, g.panel.left - before);
  if (!done) return;
  g.ui->SetTimerInterval(timer, 0);
  HWND button = g.ui->Ctl(mw::按钮_游戏透明度);
  Enable(button, true);
  SetText(button, ShowText(PanelCaptionAfter(g.panel.direction)));
}

void OnTransparencyBox(Game& g) {
  bool on = IsChecked(g.ui->Ctl(mw::kTransparencyCheck));
  set::Set(kGameHyalinizeKey, TransparencySetting(on));
  if (!proc::Exists(proc::kGameExe)) return;  // the poll applies it once the game runs
  // Unchecked: fully opaque, the window stays layered.
  ApplyGameTransparency(GameAlphaToApply(on, SliderPosition(g)));
  g.transparencyApplied = on;
}

}  // namespace

void SetLayeredAlpha(HWND window, int alpha, bool clickThrough) {
  if (!window) return;
  LONG_PTR ex = WS_EX_LAYERED;
  if (clickThrough) ex |= GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_TRANSPARENT;
  SetWindowLongPtrW(window, GWL_EXSTYLE, ex);
  SetLayeredWindowAttributes(window, 0, (BYTE)alpha, LWA_ALPHA);
}

void ApplyGameTransparency(int alpha) {
  SetLayeredAlpha(proc::FindWindowOf(proc::kGameExe), alpha, false);
}

bool OnTransparencyCommand(Game& g, int id, int notify) {
  switch (id) {
    case mw::按钮_游戏透明度: OnPanelButton(g); return true;
    case mw::kTransparencyCheck:
      if (notify == BN_CLICKED) OnTransparencyBox(g);
      return true;
  }
  return false;
}

bool OnTransparencyTimer(Game& g, int id) {
  if (id != kPanelSlideIn && id != kPanelSlideOut) return false;
  OnPanelStep(g, id);
  return true;
}

void OnScroll(Game& g, HWND control) {
  if (control != g.ui->Ctl(mw::kOpacitySlider)) return;
  if (IsChecked(g.ui->Ctl(mw::kTransparencyCheck)) && proc::Exists(proc::kGameExe))
    ApplyGameTransparency(SliderPosition(g));
}

void PlacePanelAtStart(Game& g) { MovePanelBy(g, kPanelAwayLeft - PanelLeft(g)); }

void GameAlphaAtStart(Game& g) {
  std::string v = set::Get(kGameAlphaKey);
  if (!v.empty())
    SendMessageW(g.ui->Ctl(mw::kOpacitySlider), TBM_SETPOS, TRUE, (LPARAM)SliderPositionAtStart(v, SliderPosition(g)));
}

void GameHyalinizeAtStart(Game& g) {
  // Checked only; the poll applies it once it sees the game.
  if (TransparencyOnAtStart(set::Get(kGameHyalinizeKey))) SetChecked(g.ui->Ctl(mw::kTransparencyCheck), true);
}

void StoreGameAlphaAtClose(Game& g) { set::Set(kGameAlphaKey, std::to_string(SliderPosition(g))); }

}  // namespace lk::game
