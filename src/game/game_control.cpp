// Starting, pausing, ending and hiding the game.
//
// The slow parts (ending a process, writing and starting the launcher, the launcher's
// idle wait, message boxes) run on the calling thread, outside RunOnUi.
#include <windows.h>

#include <cctype>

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

void ShowGameWindow(Game& g, int cmd) {
  // No window was captured when the game showed none at the first poll.
  if (!g.gameWindow) return;
  ShowWindow(g.gameWindow, cmd);
  NoteHiddenGameWindow(cmd == SW_HIDE ? g.gameWindow : nullptr);
}

// The game's process: the one of its captured window while that window lives (a key
// press then walks no process list), else the first process of the game's name.
DWORD GameProcess(Game& g) {
  DWORD pid = 0;
  if (g.gameWindow && IsWindow(g.gameWindow)) GetWindowThreadProcessId(g.gameWindow, &pid);
  return pid ? pid : proc::IdOf(kGameExe);
}

// A button runs what it shows; a key first asks its guard.
bool Allowed(Game& g, From from, HotkeyAction action) {
  return from == From::Button || HotkeyAllowed(g, action);
}

// "X:\" of a path on a drive letter; "" for any other path.
std::string DriveRootOf(const std::string& path) {
  bool letter = path.size() >= 2 && path[1] == ':' && std::isalpha((unsigned char)path[0]);
  return letter ? path.substr(0, 2) + "\\" : "";
}

// Why the game under this root cannot start, or "" when its program is there. Asked
// before a running game is ended: a restart that cannot start must not end it.
std::string WhyGameCannotStart(const std::string& gameRoot) {
  std::string exe = gameRoot + "\\bin\\" + kGameExe;
  std::wstring longExe = W(LongPathForm(exe));
  DWORD attrs = GetFileAttributesW(longExe.c_str());
  if (attrs != INVALID_FILE_ATTRIBUTES && !(attrs & FILE_ATTRIBUTE_DIRECTORY)) return "";
  if (attrs != INVALID_FILE_ATTRIBUTES) return "游戏程序的位置上是一个文件夹:\r\n" + exe;
  std::string drive = DriveRootOf(gameRoot);
  if (!drive.empty() && GetFileAttributesW(W(drive).c_str()) == INVALID_FILE_ATTRIBUTES)
    return "游戏所在的驱动器不存在:\r\n" + drive;
  return "找不到游戏程序:\r\n" + exe;
}

void CannotStart(const std::string& why) { Error("无法启动游戏。\r\n" + why); }

void StartGame(Game& g, const std::string& gameRoot) {
  if (!RunOnUi([&] {
        g.paused = false;
        g.transparencyApplied = false;
        g.pauseButtonEnabled = true;
        g.hideButtonEnabled = true;
        ShowGameButtons(g);
      }))
    return;
  if (!RunLauncher(gameRoot)) {
    if (StartablePath(LauncherPath(gameRoot)).empty())
      Error("游戏目录的路径太长，无法启动游戏。\r\n请把游戏移到路径较短的文件夹。");
    else
      CannotStart("启动器无法运行:\r\n" + LauncherPath(gameRoot));
  }
  // The next poll captures the new game's window.
  RunOnUi([&] { g.gameSeen = false; });
}

}  // namespace

bool ClickerRunning(Game& g) { return g.ui->TimerRunning(kAutoClick); }

void OnRunClick(Game& g) { RunOrRestart(g); }
void OnPauseClick(Game& g) { PauseToggle(g); }
void OnKillClick(Game& g) { ForceClose(g); }
void OnHideClick(Game& g) { HideToggle(g); }

bool EnsureGameRoot(Game& g) {
  std::string root;
  GameRootAsker ask = nullptr;
  if (!RunOnUi([&] {
        root = g.gameRoot;
        ask = g.askGameRoot;
      }))
    return false;
  if (!root.empty()) return true;
  return ask && ask(g);
}

void RunOrRestart(Game& g, From from) {
  std::string root;
  bool go = false;
  // One restart at a time: a press while one is under way (the launcher starting, the
  // game-root question open) starts nothing more.
  RunOnUi([&] {
    if (g.restarting || !Allowed(g, from, HotkeyAction::RunGame)) return;
    g.restarting = true;
    go = true;
    root = g.gameRoot;
  });
  if (!go) return;
  bool start = true;
  if (!root.empty()) {
    std::string why = WhyGameCannotStart(root);
    if (!why.empty()) {
      CannotStart(why);
      RunOnUi([&] { g.restarting = false; });
      return;
    }
    if (!FileExists(LongPathForm(LauncherPath(root)))) WriteLauncher(root);
    // Ended and started at once: the new game does not wait for the old one to vanish.
    if (proc::Exists(kGameExe)) proc::EndByName(kGameExe);
  } else {
    // Asks for the game root and writes the launcher; a running game is left alone.
    start = EnsureGameRoot(g) && RunOnUi([&] { root = g.gameRoot; }) && !root.empty();
  }
  if (start) StartGame(g, root);
  RunOnUi([&] { g.restarting = false; });
}

void PauseToggle(Game& g, From from) {
  const char* failure = nullptr;
  RunOnUi([&] {
    // The guard and the toggle in one go: a hide key pressed at the same moment sees
    // the hide button already disabled.
    if (!Allowed(g, from, HotkeyAction::PauseGame)) return;
    DWORD pid = GameProcess(g);
    if (!pid) return;
    // The record follows what really happened to the game.
    bool resume = g.paused;
    if (!proc::SuspendOrResume(pid, resume)) {
      failure = resume ? "无法恢复游戏。" : "无法暂停游戏。";
      return;
    }
    g.paused = !resume;
    g.hideButtonEnabled = resume;
    ShowGameButtons(g);
  });
  if (failure) Error(failure);
}

void ForceClose(Game& g, From from) {
  bool go = false;
  RunOnUi([&] { go = Allowed(g, from, HotkeyAction::KillGame); });
  if (!go) return;
  proc::EndByName(kGameExe);
  RunOnUi([&] {
    // Clicking into a game that is gone makes no sense: the toggle stops the clicker.
    if (ClickerRunning(g)) ClickerToggle(g);
  });
}

void HideToggle(Game& g, From from) {
  RunOnUi([&] {
    if (!Allowed(g, from, HotkeyAction::HideGame)) return;
    DWORD pid = GameProcess(g);
    if (!pid) {
      // The way back when the game ended while everything was hidden.
      ShowWindow(g.ui->hwnd, SW_SHOW);
      return;
    }
    if (g.hidden) {
      g.pauseButtonEnabled = true;
      ShowGameButtons(g);
      // Resumed before it is shown: a suspended game cannot answer the show request.
      proc::SuspendOrResume(pid, true);
      ShowGameWindow(g, SW_SHOW);
      ShowWindow(g.ui->hwnd, SW_SHOW);
      g.hidden = false;
    } else {
      g.pauseButtonEnabled = false;
      ShowGameButtons(g);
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
    // While the captured window lives its game runs: no process list to walk every tick.
    bool running = (g.gameWindow && IsWindow(g.gameWindow)) || proc::Exists(kGameExe);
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
      NoteHiddenGameWindow(nullptr);
      g.pauseButtonEnabled = true;
      g.hideButtonEnabled = true;
      ShowGameButtons(g);
    }
    // No game, no clicking.
    if (!running && ClickerRunning(g)) ClickerToggle(g);
    if (PollShouldApply(running, g.transparencyOn, g.transparencyApplied)) {
      // Set even when no window shows yet: a new game or run-or-restart clears it.
      g.transparencyApplied = true;
      ApplyGameTransparency(g.gameAlpha);
    }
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
