#pragma once
// Starting, pausing, ending and hiding the game, and the record of what was done to it.
// Callable from any thread: controls and the record are touched on the UI thread only.
#include <string>

#include "app/main_window.h"

namespace lk::game {

// How run-or-restart asks for an unknown game root (the program installs the path setup's
// step at start; the game subsystem does not reach into the save folders itself).
using GameRootAsker = bool (*)(MainWindow& mw);
void SetGameRootAsker(GameRootAsker asker);

void RunOrRestart(MainWindow& mw);
void PauseToggle(MainWindow& mw);
void ForceClose(MainWindow& mw);
void HideToggle(MainWindow& mw);
// Asks with the caller's text (OK and Cancel, Cancel the default); OK restarts the game.
void RestartOffer(MainWindow& mw, const std::string& text);
// Status timer: refreshes the record from the running game.
void GameStatePoll(MainWindow& mw);
// Main window closing: the game is never left suspended or invisible.
void ExitStep(MainWindow& mw);

// The launcher in the game's bin folder.
std::string LauncherPath(const std::string& gameRoot);
bool WriteLauncher(const std::string& gameRoot);
bool RunLauncher(const std::string& gameRoot);

}  // namespace lk::game
