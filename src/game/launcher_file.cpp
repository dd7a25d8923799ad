// The launcher image carried inside the program, written into the game's bin folder and run;
// the game itself, started from bin, when the launcher cannot be.
#include <windows.h>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/resources.h"
#include "base/shell.h"
#include "base/wintext.h"
#include "game/game.h"
#include "game/process.h"

namespace lk::game {

namespace {
constexpr int kLauncherResource = 101;  // RCDATA, see resources.rc
constexpr unsigned kLauncherIdleWaitMs = 1000;

std::string BinOf(const std::string& gameRoot) { return gameRoot + "\\bin"; }
}  // namespace

std::string LauncherPath(const std::string& gameRoot) {
  return gameRoot + "\\bin\\Larderkeep_DSLauncher.exe";
}

std::string GameExePath(const std::string& gameRoot) { return BinOf(gameRoot) + "\\" + proc::kGameExe; }

bool WriteLauncher(const std::string& gameRoot) {
  std::string_view bytes = ResourceData(kLauncherResource);
  if (bytes.empty()) return false;
  // Through a temporary file: a failed write never leaves a broken launcher behind.
  return WriteFileAtomic(LongPathForm(LauncherPath(gameRoot)), std::string(bytes));
}

bool PrepareLauncher(const std::string& gameRoot) {
  std::string_view image = ResourceData(kLauncherResource);
  if (image.empty()) return false;
  const std::string path = LongPathForm(LauncherPath(gameRoot));
  // Only our own launcher is run: a 0-byte file left by a full disk or another program
  // put in its place is written anew first.
  std::string now;
  if (ReadFileStatus(path, now) == ReadStatus::Ok && now == image) return true;
  if (!WriteLauncher(gameRoot)) return false;
  // A security program may take a freshly written unsigned program away at once.
  return ReadFileStatus(path, now) == ReadStatus::Ok && now == image;
}

bool RunLauncher(const std::string& gameRoot) {
  // No working directory is given: the launcher makes its own folder current for the game.
  return StartProgram(LauncherPath(gameRoot), kLauncherIdleWaitMs);
}

bool GameExeRunnable(const std::string& gameRoot) {
  // What the system needs to start it: the file readable and executable (a running game
  // holds its own program open, with sharing, so this does not disturb it).
  Handle h(CreateFileW(W(LongPathForm(GameExePath(gameRoot))).c_str(), FILE_READ_DATA | FILE_EXECUTE,
                       FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr));
  return h.get() != nullptr;
}

GameStart StartGameProgram(const std::string& gameRoot, bool launcherReady) {
  if (launcherReady && RunLauncher(gameRoot)) return GameStart::ViaLauncher;
  // What the launcher does: the game with its bin folder as the working directory.
  if (StartProgramIn(GameExePath(gameRoot), BinOf(gameRoot), kLauncherIdleWaitMs)) return GameStart::Direct;
  return GameStart::Failed;
}

}  // namespace lk::game
