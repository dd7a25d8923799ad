// The game subsystem's start-up steps that belong to no single feature, and the end of
// its windows.
#include <windows.h>

#include "base/fileops.h"
#include "base/ids.h"
#include "base/settings.h"
#include "game/game.h"

#include <vector>

namespace lk::game {

namespace set = settings;

void LoadGameRootAtStart(Game& g) {
  g.gameRoot = set::Get("GamePath");
  // An empty one reads as missing already: nothing to remove.
  if (!g.gameRoot.empty() && !FileExists(g.gameRoot + "\\bin\\dontstarve_steam.exe"))
    g.gameRoot = set::Del("GamePath") ? "" : set::Get("GamePath");
}

void ShowGameControls(Game& g) {
  ShowHotkeyControls(g);
  ShowClickerControls(g);
  ShowTransparencyControls(g);
}

void StoreSettingsAfterShown(Game& g) {
  // As their click handlers store them; what the player changed since is stored already.
  if (!g.hotkeysOn) set::Set(kMasterSwitchKey, MasterSwitchSetting(false));
  if (!g.autoClickAllowed) set::Set(kAutoClickKey, AutoClickSetting(false));
  StoreScreenshotOptionsAfterShown(g);
}

void DestroyWindows(Game& g) {
  // The main window is going: nothing may sample keys or click for it any more.
  StopHotkeyPoller(g);
  g.ui->SetTimerInterval(kAutoClick, 0);
  if (g.indicator) DestroyWindow(g.indicator);
  g.indicator = nullptr;
}

}  // namespace lk::game
