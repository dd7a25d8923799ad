#pragma once
// The game subsystem: the game root, what the program has done to the running game, and
// the handlers of the game-control buttons. Every operation may run on a hotkey's worker
// thread: controls and this state are touched only inside RunOnUi.
#include <windows.h>

#include <string>

#include "base/main_surface.h"

namespace lk::game {

struct Game;
// Asks for the game root when a feature needs it and it is unknown; true when known
// afterwards. The program installs the path setup's step at start.
using GameRootAsker = bool (*)(Game& g);

struct Game {
  MainSurface* ui = nullptr;
  std::string gameRoot;  // no trailing backslash; empty when unknown
  GameRootAsker askGameRoot = nullptr;

  // What the program has done to the game.
  bool paused = false;
  bool hidden = false;
  bool gameSeen = false;
  HWND gameWindow = nullptr;
  bool transparencyApplied = false;

  HWND indicator = nullptr;  // the auto-clicker's notice, hidden until used
};

// Buttons and menu items of the game subsystem; false when the id is not its own.
bool OnCommand(Game& g, int id, int notify);

void RunOrRestart(Game& g);
void PauseToggle(Game& g);
void ForceClose(Game& g);
void HideToggle(Game& g);
// Asks with the caller's text (OK and Cancel, Cancel the default); OK restarts the game.
void RestartOffer(Game& g, const std::string& text);
// The ensure-game-root step for every feature that needs the game's files.
bool EnsureGameRoot(Game& g);
// Status timer: refreshes the record from the running game.
void GameStatePoll(Game& g);

// Start-up steps.
void LoadGameRootAtStart(Game& g);       // GamePath, dropped when it holds no game
void CreateIndicatorAtStart(Game& g);    // the click notice, hidden
void PlacePanelAtStart(Game& g);         // the transparency panel out of view
void KeyBoxesToFrontAtStart(Game& g);
void HotKeySwitchAtStart(Game& g);       // HotKey
void AutoClickSwitchAtStart(Game& g);    // AutoClick
void GameAlphaAtStart(Game& g);          // GameAlpha
void GameHyalinizeAtStart(Game& g);      // GameHyalinize
void ScreenshotQualityAtStart(Game& g);  // ScreenshotQuality
void ScreenshotSoundAtStart(Game& g);    // ScreenshotSE
void HotkeysAtStart(Game& g);            // HK_* defaults, key boxes, captions
// Closing steps: the slider position is stored; the game is never left suspended or
// invisible.
void StoreGameAlphaAtClose(Game& g);
void ExitStep(Game& g);
void DestroyWindows(Game& g);

// The launcher in the game's bin folder.
std::string LauncherPath(const std::string& gameRoot);
bool WriteLauncher(const std::string& gameRoot);
bool RunLauncher(const std::string& gameRoot);

}  // namespace lk::game
