// Starting, pausing, ending and hiding the game.
//
// Every operation may run on a hotkey's worker thread. Controls and the game control
// record are touched only inside RunOnUi, which also keeps two operations from
// interleaving; the slow parts (ending a process, writing and starting the launcher,
// the launcher's idle wait, message boxes) run on the calling thread.
#include "game/game_control.h"

#include "app/ids.h"
#include "base/fileops.h"
#include "base/prompt.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "game/process.h"

namespace lk::game {

namespace {

using proc::kGameExe;

// The auto-clicker runs exactly while its "启用" box is disabled.
bool AutoClickerRunning(MainWindow& mw) { return !IsEnabled(mw.Ctl(mw::选择框2)); }

void ShowGameWindow(MainWindow& mw, int cmd) {
  // No window was captured when the game showed none at the first poll.
  if (mw.game.gameWindow) ShowWindow(mw.game.gameWindow, cmd);
}

void StartGame(MainWindow& mw, const std::string& gameRoot) {
  RunOnUi([&] {
    mw.game.paused = false;
    mw.game.transparencyApplied = false;
    Enable(mw.Ctl(mw::按钮_暂停游戏), true);
    Enable(mw.Ctl(mw::按钮_隐藏游戏), true);
  });
  RunLauncher(gameRoot);
  // The next poll captures the new game's window.
  RunOnUi([&] { mw.game.gameSeen = false; });
}

}  // namespace

namespace {
GameRootAsker g_askGameRoot = nullptr;
}  // namespace

void SetGameRootAsker(GameRootAsker asker) { g_askGameRoot = asker; }

void RunOrRestart(MainWindow& mw) {
  std::string root;
  RunOnUi([&] { root = mw.loc.gameRoot; });
  if (!root.empty()) {
    if (!FileExists(LauncherPath(root))) WriteLauncher(root);
    // Ended and started at once: the new game does not wait for the old one to vanish.
    if (proc::Exists(kGameExe)) proc::EndByName(kGameExe);
  } else {
    // Asks for the game root and writes the launcher; a running game is left alone.
    if (!g_askGameRoot || !g_askGameRoot(mw)) return;
    RunOnUi([&] { root = mw.loc.gameRoot; });
  }
  StartGame(mw, root);
}

void PauseToggle(MainWindow& mw) {
  RunOnUi([&] {
    DWORD pid = proc::IdOf(kGameExe);
    if (!pid) return;
    HWND hideButton = mw.Ctl(mw::按钮_隐藏游戏);
    if (!mw.game.paused) {
      Enable(hideButton, false);
      proc::SuspendOrResume(pid, false);
      mw.game.paused = true;
    } else {
      Enable(hideButton, true);
      proc::SuspendOrResume(pid, true);
      mw.game.paused = false;
    }
  });
}

void ForceClose(MainWindow& mw) {
  proc::EndByName(kGameExe);
  RunOnUi([&] {
    if (AutoClickerRunning(mw)) {
      // The auto-clicker's own toggle goes here; it stops the clicking.
    }
  });
}

void HideToggle(MainWindow& mw) {
  RunOnUi([&] {
    DWORD pid = proc::IdOf(kGameExe);
    if (!pid) {
      // The way back when the game ended while everything was hidden.
      ShowWindow(mw.hwnd, SW_SHOW);
      return;
    }
    if (mw.game.hidden) {
      Enable(mw.Ctl(mw::按钮_暂停游戏), true);
      // Resumed before it is shown: a suspended game cannot answer the show request.
      proc::SuspendOrResume(pid, true);
      ShowGameWindow(mw, SW_SHOW);
      ShowWindow(mw.hwnd, SW_SHOW);
      mw.game.hidden = false;
    } else {
      Enable(mw.Ctl(mw::按钮_暂停游戏), false);
      ShowGameWindow(mw, SW_HIDE);
      ShowWindow(mw.hwnd, SW_HIDE);
      proc::SuspendOrResume(pid, false);
      mw.game.hidden = true;
    }
  });
}

void RestartOffer(MainWindow& mw, const std::string& text) {
  if (AskOkCancel(text, "")) RunOrRestart(mw);
}

void GameStatePoll(MainWindow& mw) {
  RunOnUi([&] {
    bool running = proc::Exists(kGameExe);
    if (running && !mw.game.gameSeen) {
      // Once per game process, even when it shows no window yet.
      mw.game.gameWindow = proc::FindWindowOf(kGameExe);
      mw.game.gameSeen = true;
    }
    if (!running) {
      mw.game.gameSeen = false;
      mw.game.hidden = false;
      mw.game.transparencyApplied = false;
      mw.game.paused = false;
      mw.game.gameWindow = nullptr;  // never act on a handle that outlived its game
      Enable(mw.Ctl(mw::按钮_暂停游戏), true);
      Enable(mw.Ctl(mw::按钮_隐藏游戏), true);
    }
    // The save-status label follows in the same tick (RunTimer).
    if (!running && AutoClickerRunning(mw)) {
      // The auto-clicker's toggle goes here: no game, no clicking.
    }
    // Game-window transparency plugs in here: with the game running, "启用透明" checked
    // and the transparency-applied flag clear, set the flag and apply it to the game window.
  });
}

void ExitStep(MainWindow& mw) {
  RunOnUi([&] {
    // Whatever the flags say: the game is never left suspended or invisible.
    if (DWORD pid = proc::IdOf(kGameExe)) proc::SuspendOrResume(pid, true);
    ShowGameWindow(mw, SW_SHOW);
  });
}

}  // namespace lk::game
