// The game subsystem's start-up and closing steps: game root, hotkeys, transparency,
// screenshot options and the click notice.
#include <windows.h>
#include <commctrl.h>

#include <initializer_list>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/dialogs.h"
#include "base/fileops.h"
#include "base/ids.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game.h"

namespace lk::game {

namespace set = settings;

namespace {

constexpr int kPanelHiddenLeft = 696;  // the transparency panel waits out of view

LRESULT CALLBACK IndicatorProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProcW(h, m, w, l); }

// Key text "9" -> "(F9)" in the game buttons' captions while hotkeys are on.
void PutKeysIntoCaptions(Game& g) {
  struct { int button; const char* caption; const char* key; } rows[] = {
      {mw::按钮_重启游戏, "运行/重启游戏", "HK_RunGame"},
      {mw::按钮_暂停游戏, "暂停游戏", "HK_PauseGame"},
      {mw::按钮_终止游戏, "强制关闭游戏", "HK_KillGame"},
      {mw::按钮_隐藏游戏, "隐藏游戏", "HK_HideGame"},
      {mw::按钮_游戏截图, "游戏截图", "HK_Screenshot"},
  };
  for (auto& r : rows)
    SetText(g.ui->Ctl(r.button), ShowText(std::string(r.caption) + "(F" + set::Get(r.key) + ")"));
}

}  // namespace

void LoadGameRootAtStart(Game& g) {
  g.gameRoot = set::Get("GamePath");
  if (!FileExists(g.gameRoot + "\\bin\\dontstarve_steam.exe")) {
    set::Del("GamePath");
    g.gameRoot = set::Get("GamePath");
  }
}

void CreateIndicatorAtStart(Game& g) {
  g.indicator = CreateOwnedWindow(g.ui->hwnd,
                                  {kIndicatorClass, IndicatorProc, "", WS_POPUP | WS_BORDER,
                                   WS_EX_TOOLWINDOW | WS_EX_TOPMOST, 0, 0, 180, 40},
                                  nullptr);
}

void PlacePanelAtStart(Game& g) {
  RECT r;
  GetWindowRect(g.ui->Ctl(mw::分组框3), &r);
  MapWindowPoints(nullptr, g.ui->hwnd, (POINT*)&r, 2);
  MoveControlsBy(g.ui->hwnd, {mw::分组框3, mw::选择框3, mw::滑块条1}, kPanelHiddenLeft - r.left, 0);
}

void KeyBoxesToFrontAtStart(Game& g) {
  for (int id : {mw::组合框_R, mw::组合框_K, mw::组合框_H, mw::组合框_P, mw::组合框_S})
    SetWindowPos(g.ui->Ctl(id), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void HotKeySwitchAtStart(Game& g) {
  if (set::Get("HotKey") == "false") {
    SetChecked(g.ui->Ctl(mw::选择框1), false);
    set::Set("HotKey", "false");
  }
}

void AutoClickSwitchAtStart(Game& g) {
  if (set::Get("AutoClick") == "false") {
    SetChecked(g.ui->Ctl(mw::选择框2), false);
    set::Set("AutoClick", "false");
  }
}

void GameAlphaAtStart(Game& g) {
  std::string v = set::Get("GameAlpha");
  if (!v.empty()) SendMessageW(g.ui->Ctl(mw::滑块条1), TBM_SETPOS, TRUE, (LPARAM)ToInt(v));
}

void GameHyalinizeAtStart(Game& g) {
  if (set::Get("GameHyalinize") == "1") SetChecked(g.ui->Ctl(mw::选择框3), true);
}

void ScreenshotQualityAtStart(Game& g) {
  if (set::Get("ScreenshotQuality").empty()) set::Set("ScreenshotQuality", "PNG");
  std::string q = set::Get("ScreenshotQuality");
  if (q == "PNG") g.ui->CheckMenu(mi::截图PNG, true);
  else if (q == "BMP") g.ui->CheckMenu(mi::截图BMP, true);
  else if (q == "JPG") g.ui->CheckMenu(mi::截图JPG, true);
}

void ScreenshotSoundAtStart(Game& g) {
  std::string v = set::Get("ScreenshotSE");
  if (v.empty() || v == "1") {
    g.ui->CheckMenu(mi::播放音效, true);
    set::Set("ScreenshotSE", "1");
  }
}

void HotkeysAtStart(Game& g) {
  struct { const char* key; const char* def; int box; } rows[] = {
      {"HK_RunGame", "9", mw::组合框_R},   {"HK_PauseGame", "11", mw::组合框_P},
      {"HK_KillGame", "12", mw::组合框_K}, {"HK_HideGame", "10", mw::组合框_H},
      {"HK_Screenshot", "4", mw::组合框_S}, {"HK_Click", "1", mw::组合框_C},
  };
  for (auto& r : rows) {
    std::string key = set::Get(r.key);
    if (key.empty()) {
      set::Set(r.key, r.def);
      key = set::Get(r.key);
    }
    SendMessageW(g.ui->Ctl(r.box), CB_SETCURSEL, (WPARAM)(ToInt(key) - 1), 0);
  }
  if (IsChecked(g.ui->Ctl(mw::选择框1))) PutKeysIntoCaptions(g);
}

void StoreGameAlphaAtClose(Game& g) {
  set::Set("GameAlpha", std::to_string(SendMessageW(g.ui->Ctl(mw::滑块条1), TBM_GETPOS, 0, 0)));
}

void DestroyWindows(Game& g) {
  if (g.indicator) DestroyWindow(g.indicator);
  g.indicator = nullptr;
}

}  // namespace lk::game
