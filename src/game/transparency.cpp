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

// In design pixels, as the slide counts.
int PanelLeft(Game& g) { return DesignRectOf(g.ui->Ctl(mw::kTransparencyGroup)).left; }

void MovePanelBy(Game& g, int dx) {
  if (dx) MoveControlsBy(g.ui->hwnd, {mw::kTransparencyGroup, mw::kTransparencyCheck, mw::kOpacitySlider}, dx, 0);
}

int SlideTimer(SlideDirection d) { return d == SlideDirection::In ? kPanelSlideIn : kPanelSlideOut; }

}  // namespace

void OnPanelClick(Game& g) {
  g.panel = StartPanelSlide(PanelLeft(g));
  Enable(g.ui->Ctl(mw::按钮_游戏透明度), false);
  // Over the controls it slides across; the box stays under its own controls.
  for (int id : {mw::kTransparencyGroup, mw::kTransparencyCheck, mw::kOpacitySlider})
    SetWindowPos(g.ui->Ctl(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  g.ui->SetTimerInterval(SlideTimer(g.panel.direction), 1);
}

void OnPanelTick(Game& g, int timer) {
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

void OnTransparencyClick(Game& g) {
  bool on = g.transparencyOn = IsChecked(g.ui->Ctl(mw::kTransparencyCheck));
  set::Set(kGameHyalinizeKey, TransparencySetting(on));
  if (!proc::Exists(proc::kGameExe)) return;  // the poll applies it once the game runs
  // Unchecked: the game window gets its own style back, opaque.
  if (on)
    ApplyGameTransparency(g, GameAlphaToApply(on, g.gameAlpha));
  else
    RestoreGameStyle(g);
  g.transparencyApplied = on;
}

void SetLayeredAlpha(HWND window, int alpha, bool clickThrough) {
  if (!window) return;
  // Added to the window's own style: dropping the others would change how it behaves.
  LONG_PTR ex = GetWindowLongPtrW(window, GWL_EXSTYLE) | WS_EX_LAYERED;
  if (clickThrough) ex |= WS_EX_TRANSPARENT;
  SetWindowLongPtrW(window, GWL_EXSTYLE, ex);
  SetLayeredWindowAttributes(window, 0, (BYTE)alpha, LWA_ALPHA);
}

void ApplyGameTransparency(Game& g, int alpha) {
  HWND w = proc::FindWindowOf(proc::kGameExe);
  if (!w) return;
  auto& saved = g.gameStyle;
  if (saved.window != w) {
    // A new game window: what it has now is what it gets back.
    saved = {};
    saved.window = w;
    saved.wasLayered = (GetWindowLongPtrW(w, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
    if (saved.wasLayered)
      saved.hadAttributes = GetLayeredWindowAttributes(w, &saved.key, &saved.alpha, &saved.flags) != 0;
  }
  SetLayeredAlpha(w, alpha, false);
}

void RestoreGameStyle(Game& g) {
  auto saved = g.gameStyle;
  g.gameStyle = {};
  HWND w = saved.window;
  if (!w || !IsWindow(w)) return;
  if (saved.wasLayered) {
    if (saved.hadAttributes) SetLayeredWindowAttributes(w, saved.key, saved.alpha, saved.flags);
    return;
  }
  // Only the bit transparency added is taken away; what the game changed since stays.
  SetWindowLongPtrW(w, GWL_EXSTYLE, GetWindowLongPtrW(w, GWL_EXSTYLE) & ~(LONG_PTR)WS_EX_LAYERED);
  // The window repaints itself whole once it is no longer layered.
  RedrawWindow(w, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
}

void OnScroll(Game& g, HWND control) {
  if (!control || control != g.ui->Ctl(mw::kOpacitySlider)) return;
  g.gameAlpha = (int)SendMessageW(control, TBM_GETPOS, 0, 0);
  if (g.transparencyOn && proc::Exists(proc::kGameExe)) ApplyGameTransparency(g, g.gameAlpha);
}

void ShowTransparencyControls(Game& g) {
  SetChecked(g.ui->Ctl(mw::kTransparencyCheck), g.transparencyOn);
  if (HWND slider = g.ui->Ctl(mw::kOpacitySlider)) SendMessageW(slider, TBM_SETPOS, TRUE, (LPARAM)g.gameAlpha);
}

void PlacePanelAtStart(Game& g) { MovePanelBy(g, kPanelAwayLeft - PanelLeft(g)); }

void TransparencyFromSettings(Game& g, const std::string& alpha, const std::string& hyalinize) {
  if (!alpha.empty()) g.gameAlpha = SliderPositionAtStart(alpha, g.gameAlpha);
  // Checked only; the poll applies it once it sees the game.
  if (TransparencyOnAtStart(hyalinize)) g.transparencyOn = true;
  ShowTransparencyControls(g);
}

void StoreGameAlphaAtClose(Game& g) { set::Set(kGameAlphaKey, std::to_string(g.gameAlpha)); }

}  // namespace lk::game
