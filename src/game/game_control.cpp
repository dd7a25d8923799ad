// Starting, pausing, ending and hiding the game.
//
// The slow parts (ending a process, writing and starting the launcher, the launcher's
// idle wait, message boxes) run on the calling thread, outside RunOnUi.
#include <windows.h>
#include <commctrl.h>

#include <cctype>

#include "base/fileops.h"
#include "base/handles.h"
#include "base/ids.h"
#include "base/prompt.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "game/core/control_text.h"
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

// Why a process of the game could not be paused, resumed or ended.
std::string RefusedBecause(DWORD error, const char* plain) {
  return error == ERROR_ACCESS_DENIED ? kGameElevatedText : plain;
}

// Neither the launcher nor the game's own program could be started.
void StartFailed(const std::string& gameRoot, bool launcherReady) {
  const std::string launcher = LauncherPath(gameRoot), exe = GameExePath(gameRoot);
  if (StartablePath(launcher).empty() || StartablePath(exe).empty())
    Error("游戏目录的路径太长，无法启动游戏。\r\n请把游戏移到路径较短的文件夹。");
  else if (launcherReady)
    CannotStart("启动器和游戏程序都无法运行:\r\n" + launcher + "\r\n" + exe);
  else
    CannotStart("启动器无法写入游戏的bin文件夹，游戏程序也无法运行:\r\n" + exe);
}

void StartGame(Game& g, const std::string& gameRoot, bool launcherReady) {
  if (!RunOnUi([&] {
        g.paused = false;
        g.transparencyApplied = false;
        Enable(g.ui->Ctl(mw::按钮_暂停游戏), true);
        Enable(g.ui->Ctl(mw::按钮_隐藏游戏), true);
      }))
    return;
  if (StartGameProgram(gameRoot, launcherReady) == GameStart::Failed) StartFailed(gameRoot, launcherReady);
  // The next poll captures the new game's window.
  RunOnUi([&] { g.gameSeen = false; });
}

// Before a running game is ended: how the new one will start. False (and the player is
// told) when it cannot, so nothing is ended.
bool PrepareStart(const std::string& root, bool& launcherReady) {
  if (std::string why = WhyGameCannotStart(root); !why.empty()) {
    CannotStart(why);
    return false;
  }
  launcherReady = PrepareLauncher(root);
  // Without the launcher the game's program is started directly; it must be able to run.
  if (!launcherReady && !GameExeRunnable(root)) {
    CannotStart("启动器无法写入:\r\n" + LauncherPath(root) + "\r\n游戏程序也无法打开:\r\n" + GameExePath(root));
    return false;
  }
  return true;
}

}  // namespace

bool ClickerRunning(Game& g) { return g.ui->TimerRunning(kAutoClick); }

bool OnCommand(Game& g, int id, int notify) {
  switch (id) {
    case mw::按钮_重启游戏: RunOrRestart(g); return true;
    case mw::按钮_暂停游戏: PauseToggle(g); return true;
    case mw::按钮_终止游戏: ForceClose(g); return true;
    case mw::按钮_隐藏游戏: HideToggle(g); return true;
  }
  return OnHotkeyCommand(g, id, notify) || OnScreenshotCommand(g, id, notify) ||
         OnTransparencyCommand(g, id, notify) || OnClickerCommand(g, id, notify);
}

bool OnTimer(Game& g, int id) { return OnTransparencyTimer(g, id) || OnClickerTimer(g, id); }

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
  bool launcherReady = false;
  if (!root.empty()) {
    start = PrepareStart(root, launcherReady);
    // Ended and started at once: the new game does not wait for the old one to vanish.
    DWORD error = 0;
    if (start && proc::Exists(kGameExe) && !proc::EndByName(kGameExe, &error) && error != ERROR_NOT_FOUND) {
      // Two games at once would fight over the saves: the running one stays alone.
      Error(error == ERROR_ACCESS_DENIED ? std::string(kGameElevatedText)
                                         : std::string(kRestartNotEndedText));
      start = false;
    }
  } else {
    // Asks for the game root and writes the launcher; a running game is left alone.
    start = EnsureGameRoot(g) && RunOnUi([&] { root = g.gameRoot; }) && !root.empty();
    if (start) launcherReady = PrepareLauncher(root);
  }
  if (start) StartGame(g, root, launcherReady);
  RunOnUi([&] { g.restarting = false; });
}

void PauseToggle(Game& g, From from) {
  std::string failure;
  RunOnUi([&] {
    // The guard and the toggle in one go: a hide key pressed at the same moment sees
    // the hide button already disabled.
    if (!Allowed(g, from, HotkeyAction::PauseGame)) return;
    DWORD pid = GameProcess(g);
    if (!pid) return;
    // The record follows what really happened to the game.
    bool resume = g.paused;
    DWORD error = 0;
    if (!proc::SuspendOrResume(pid, resume, &error)) {
      failure = RefusedBecause(error, resume ? "无法恢复游戏。" : "无法暂停游戏。");
      return;
    }
    g.paused = !resume;
    Enable(g.ui->Ctl(mw::按钮_隐藏游戏), resume);
  });
  if (!failure.empty()) Error(failure);
}

void ForceClose(Game& g, From from) {
  bool go = false;
  RunOnUi([&] { go = Allowed(g, from, HotkeyAction::KillGame); });
  if (!go) return;
  DWORD error = 0;
  // No game to end is no failure; a refusal is said.
  if (!proc::EndByName(kGameExe, &error) && error != ERROR_NOT_FOUND)
    Error(RefusedBecause(error, kCannotEndGameText));
  RunOnUi([&] {
    // Clicking into a game that is gone makes no sense: the toggle stops the clicker.
    if (ClickerRunning(g)) ClickerToggle(g);
  });
}

void HideToggle(Game& g, From from) {
  bool refused = false;
  RunOnUi([&] {
    if (!Allowed(g, from, HotkeyAction::HideGame)) return;
    DWORD pid = GameProcess(g);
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
      // A game with higher rights cannot be suspended: hidden and running it would only
      // vanish from the player's sight.
      DWORD error = 0;
      Handle probe(proc::OpenWithRights(pid, PROCESS_SUSPEND_RESUME, &error));
      if (!probe && error == ERROR_ACCESS_DENIED) {
        refused = true;
        return;
      }
      probe.reset();
      Enable(g.ui->Ctl(mw::按钮_暂停游戏), false);
      ShowGameWindow(g, SW_HIDE);
      ShowWindow(g.ui->hwnd, SW_HIDE);
      proc::SuspendOrResume(pid, false);
      g.hidden = true;
    }
  });
  if (refused) Error(kGameElevatedText);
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
      Enable(g.ui->Ctl(mw::按钮_暂停游戏), true);
      Enable(g.ui->Ctl(mw::按钮_隐藏游戏), true);
    }
    // No game, no clicking.
    if (!running && ClickerRunning(g)) ClickerToggle(g);
    if (PollShouldApply(running, IsChecked(g.ui->Ctl(mw::选择框3)), g.transparencyApplied)) {
      // Set even when no window shows yet: a new game or run-or-restart clears it.
      g.transparencyApplied = true;
      ApplyGameTransparency(g, (int)SendMessageW(g.ui->Ctl(mw::滑块条1), TBM_GETPOS, 0, 0));
    }
  });
}

void ExitStep(Game& g) {
  RunOnUi([&] {
    // Whatever the flags say: the game is never left suspended or invisible.
    if (DWORD pid = proc::IdOf(kGameExe)) proc::SuspendOrResume(pid, true);
    ShowGameWindow(g, SW_SHOW);
    // Nor see-through once this program is gone.
    RestoreGameStyle(g);
  });
}

}  // namespace lk::game
