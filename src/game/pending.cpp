// Game control not yet written.
#include "game/game_control.h"

namespace lk::game {
void RunOrRestart(MainWindow&) {}
void PauseToggle(MainWindow&) {}
void ForceClose(MainWindow&) {}
void HideToggle(MainWindow&) {}
void RestartOffer(MainWindow&, const std::string&) {}
void GameStatePoll(MainWindow&) {}
void ExitStep(MainWindow&) {}
// The separator is added here, so gameRoot comes without a trailing backslash: "D:\game" gives
// "D:\game\bin\Larderkeep_DSLauncher.exe". An empty root gives "\bin\...", which Windows resolves
// from the current drive's root.
std::string LauncherPath(const std::string& gameRoot) { return gameRoot + "\\bin\\Larderkeep_DSLauncher.exe"; }
bool WriteLauncher(const std::string&) { return false; }
bool RunLauncher(const std::string&) { return false; }
}  // namespace lk::game
