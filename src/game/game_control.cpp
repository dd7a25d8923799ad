// Starting, pausing, ending and hiding the game.
//
// The slow parts (ending a process, writing and starting the launcher, the launcher's
// idle wait, message boxes) run on the calling thread, outside RunOnUi.
#include "base/fileops.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "game/game.h"
#include "game/process.h"

namespace lk::game {

namespace {

using proc::kGameExe;

// The auto-clicker runs exactly while its "启用" box is disabled.
bool AutoClickerRunning(Game& g) { return !IsEnabled(g.ui->Ctl(mw::选择框2)); }

void ShowGameWindow(Game& g, int cmd) {
  // No window was captured when the game showed none at the first poll.
  if (g.gameWindow) ShowWindow(g.gameWindow, cmd);
}

void StartGame(Game& g, const std::string& gameRoot) {
  RunOnUi([&] {
    g.paused = false;
    g.transparencyApplied = false;
    Enable(g.ui->Ctl(mw::按钮_暂停游戏), true);
    Enable(g.ui->Ctl(mw::按钮_隐藏游戏), true);
  });
  // Other start failures stay quiet; a path that no form can start says why.
  if (!RunLauncher(gameRoot) && StartablePath(LauncherPath(gameRoot)).empty())
    Error("游戏目录的路径太长，无法启动游戏。\r\n请把游戏移到路径较短的文件夹。");
  // The next poll captures the new game's window.
  RunOnUi([&] { g.gameSeen = false; });
}

}  // namespace

bool OnCommand(Game& g, int id, int) {
  switch (id) {
    case mw::按钮_重启游戏: RunOrRestart(g); return true;
    case mw::按钮_暂停游戏: PauseToggle(g); return true;
    case mw::按钮_终止游戏: ForceClose(g); return true;
    case mw::按钮_隐藏游戏: HideToggle(g); return true;
  }
  return false;
}

bool EnsureGameRoot(Game& g) {
  std::string root;
  RunOnUi([&] { root = g.gameRoot; });
  if (!root.empty()) return true;
  return g.askGameRoot && g.askGameRoot(g);
}

void RunOrRestart(Game& g) {
  std::string root;
  RunOnUi([&] { root = g.gameRoot; });
  if (!root.empty()) {
    if (!FileExists(LongPathForm(LauncherPath(root)))) WriteLauncher(root);
    // Ended and started at once: the new game does not wait for the old one to vanish.
    if (proc::Exists(kGameExe)) proc::EndByName(kGameExe);
  } else {
    // Asks for the game root and writes the launcher; a running game is left alone.
    if (!EnsureGameRoot(g)) return;
    RunOnUi([&] { root = g.gameRoot; });
  }
  StartGame(g, root);
}

void PauseToggle(Game& g) {
  RunOnUi([&] {
    DWORD pid = proc::IdOf(kGameExe);
    if (!pid) return;
    HWND hideButton = g.ui->Ctl(mw::按钮_隐藏游戏);
    if (!g.paused) {
      Enable(hideButton, false);
      proc::SuspendOrResume(pid, false);
      g.paused = true;
    } else {
      Enable(hideButton, true);
      proc::SuspendOrResume(pid, true);
      g.paused = false;
    }
  });
}

void ForceClose(Game& g) {
  proc::EndByName(kGameExe);
  RunOnUi([&] {
    if (AutoClickerRunning(g)) {
      // The auto-clicker's own toggle goes here; it stops the clicking.
    }
  });
}

void HideToggle(Game& g) {
  RunOnUi([&] {
    DWORD pid = proc::IdOf(kGameExe);
    if (!pid) {
      // The way back when the game ended while everything was hidden.
      ShowWindow(g.ui->hwnd, SW_SHOW);
      return;
    }
    if (g.hidden) {
      Enable(g.ui->Ctl(mw::按钮_暂停游戏), true);
      // Resumed before it is shown: a suspended game cannot answer the show request.
      proc::SuspendOrResume(pid, true);
      ShowGameWindow(g, SW_SHOW);
      ShowWindow(g.ui->hwnd, SW_SHOW);
      g.hidden = false;
    } else {
      Enable(g.ui->Ctl(mw::按钮_暂停游戏), false);
      ShowGameWindow(g, SW_HIDE);
      ShowWindow(g.ui->hwnd, SW_HIDE);
      proc::SuspendOrResume(pid, false);
      g.hidden = true;
    }
  });
}

void RestartOffer(Game& g, const std::string& text) {
  if (AskOkCancel(text, "")) RunOrRestart(g);
}

void GameStatePoll(Game& g) {
  RunOnUi([&] {
    bool running = proc::Exists(kGameExe);
    if (running && !g.gameSeen) {
      // Once per game process, even when it shows no window yet.
      g.gameWindow = proc::FindWindowOf(kGameExe);
      g.gameSeen = true;
    }
    if (!running) {
      g.gameSeen = false;
      g.hidden = false;
      g.transparencyApplied = false;
      g.paused = false;
      g.gameWindow = nullptr;  // never act on a handle that outlived its game
      Enable(g.ui->Ctl(mw::按钮_暂停游戏), true);
      Enable(g.ui->Ctl(mw::按钮_隐藏游戏), true);
    }
    if (!running && AutoClickerRunning(g)) {
      // The auto-clicker's toggle goes here: no game, no clicking.
    }
    // Game-window transparency plugs in here: with the game running, "启用透明" checked
    // and the transparency-applied flag clear, set the flag and apply it to the game window.
  });
}

void ExitStep(Game& g) {
  RunOnUi([&] {
    // Whatever the flags say: the game is never left suspended or invisible.
    if (DWORD pid = proc::IdOf(kGameExe)) proc::SuspendOrResume(pid, true);
    ShowGameWindow(g, SW_SHOW);
  });
}

}  // namespace lk::game
