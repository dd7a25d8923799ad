// The launcher image carried inside the program, written into the game's bin folder and run.
#include <windows.h>

#include "base/fileops.h"
#include "base/resources.h"
#include "base/shell.h"
#include "game/game.h"

namespace lk::game {

namespace {
constexpr int kLauncherResource = 101;  // RCDATA, see resources.rc
constexpr unsigned kLauncherIdleWaitMs = 1000;
}  // namespace

std::string LauncherPath(const std::string& gameRoot) {
  return gameRoot + "\\bin\\Larderkeep_DSLauncher.exe";
}

bool WriteLauncher(const std::string& gameRoot) {
  std::string_view bytes = ResourceData(kLauncherResource);
  if (bytes.empty()) return false;
  // Through a temporary file: a failed write never leaves a broken launcher behind.
  return WriteFileAtomic(LongPathForm(LauncherPath(gameRoot)), std::string(bytes));
}

bool RunLauncher(const std::string& gameRoot) {
  // No working directory is given: the launcher makes its own folder current for the game.
  return StartProgram(LauncherPath(gameRoot), kLauncherIdleWaitMs);
}

}  // namespace lk::game
