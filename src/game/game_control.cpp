// Starting, pausing, ending and hiding the game.
//
// Every operation is decided on the UI thread; the slow outside work (process lookups,
// ending, suspending and showing the game, the launcher and its idle wait) runs on a
// worker, and its continuation changes the record and the controls.
#include <windows.h>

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

// Said when no worker could be started for an action: nothing was done.
constexpr char kBusyLine[] = "系统资源不足，请稍后再试。";
const std::string kBusySystem = std::string("\r\n") + kBusyLine;

// Why a process of the game could not be paused, resumed or ended.
std::string RefusedBecause(DWORD error, const char* plain) {
  return error == ERROR_ACCESS_DENIED ? kGameElevatedText : plain;
}

// The game's process from the window captured by the poll, else by its name. Worker.
DWORD ProcessOf(HWND gameWindow) {
  DWORD pid = 0;
  if (gameWindow && IsWindow(gameWindow)) GetWindowThreadProcessId(gameWindow, &pid);
  return pid ? pid : proc::IdOf(kGameExe);
}

// What a run-or-restart's worker did; the UI thread records and says it.
struct RunOutcome {
  bool launching = false;  // the game could start: the record is reset for the new one
  std::string error;       // said after the record is reset
};

// Neither the launcher nor the game's own program could be started.
std::string StartFailedText(const std::string& gameRoot, bool launcherReady) {
  const std::string launcher = LauncherPath(gameRoot), exe = GameExePath(gameRoot);
  if (StartablePath(launcher).empty() || StartablePath(exe).empty())
    return "游戏目录的路径太长，无法启动游戏。\r\n请把游戏移到路径较短的文件夹。";
  if (launcherReady) return "无法启动游戏。\r\n启动器和游戏程序都无法运行:\r\n" + launcher + "\r\n" + exe;
  return "无法启动游戏。\r\n启动器无法写入游戏的bin文件夹，游戏程序也无法运行:\r\n" + exe;
}

// Worker: makes sure the game can start again before a running one is ended (the
// launcher checked and written, else the game's own program must be able to run), ends
// it, and starts the launcher (which waits up to a second for it to settle) or the game.
RunOutcome StartGameJob(const std::string& root, bool endRunning) {
  RunOutcome out;
  if (std::string why = WhyGameCannotStart(root); !why.empty()) {
    out.error = "无法启动游戏。\r\n" + why;
    return out;
  }
  bool launcherReady = PrepareLauncher(root);
  if (endRunning) {
    // Without the launcher the game's program is started directly; it must be able to run.
    if (!launcherReady && !GameExeRunnable(root)) {
      out.error = "无法启动游戏。\r\n启动器无法写入:\r\n" + LauncherPath(root) + "\r\n游戏程序也无法打开:\r\n" +
                  GameExePath(root);
      return out;
    }
    // Ended and started at once: the new game does not wait for the old one to vanish.
    DWORD error = 0;
    if (proc::Exists(kGameExe) && !proc::EndByName(kGameExe, &error) && error != ERROR_NOT_FOUND) {
      // Two games at once would fight over the saves: the running one stays alone.
      out.error = error == ERROR_ACCESS_DENIED ? std::string(kGameElevatedText) : std::string(kRestartNotEndedText);
      return out;
    }
  }
  out.launching = true;
  if (StartGameProgram(root, launcherReady) == GameStart::Failed) out.error = StartFailedText(root, launcherReady);
  return out;
}

void FinishRun(Game& g, const RunOutcome& out) {
  if (out.launching) {
    g.paused = false;
    g.transparencyApplied = false;
    g.pauseButtonEnabled = true;
    g.hideButtonEnabled = true;
    ShowGameButtons(g);
    // The next poll captures the new game's window.
    g.gameSeen = false;
  }
  if (!out.error.empty()) Error(out.error);
  g.restarting = false;
}

// What a pause or hide worker found and did.
struct ToggleOutcome {
  bool game = false;     // a game process was there
  bool done = false;     // the suspend or resume took
  DWORD error = 0;       // why it did not
};

// Worker: the game's side of the pause toggle. Nothing is done once the program closes:
// its exit step has resumed the game.
ToggleOutcome PauseJob(const std::shared_ptr<GameGate>& gate, HWND gameWindow, bool resume) {
  ToggleOutcome out;
  DWORD pid = ProcessOf(gameWindow);
  if (!pid) return out;
  out.game = true;
  std::lock_guard<std::mutex> hold(gate->lock);
  if (!gate->closing) out.done = proc::SuspendOrResume(pid, resume, &out.error);
  return out;
}

// Worker: the game's side of the hide toggle, in the order a suspended game needs: hidden
// before it is suspended, resumed before it is shown.
ToggleOutcome HideJob(const std::shared_ptr<GameGate>& gate, HWND gameWindow, bool hide) {
  ToggleOutcome out;
  DWORD pid = ProcessOf(gameWindow);
  if (!pid) return out;
  out.game = true;
  std::lock_guard<std::mutex> hold(gate->lock);
  if (gate->closing) return out;
  if (hide) {
    // A game with higher rights cannot be suspended: hidden and running it would only
    // vanish from the player's sight.
    Handle probe(proc::OpenWithRights(pid, PROCESS_SUSPEND_RESUME, &out.error));
    if (!probe && out.error == ERROR_ACCESS_DENIED) return out;
    probe.reset();
    out.error = 0;
    if (gameWindow) {
      ShowWindow(gameWindow, SW_HIDE);
      NoteHiddenGameWindow(gameWindow);
    }
    proc::SuspendOrResume(pid, false);
  } else {
    proc::SuspendOrResume(pid, true);
    if (gameWindow) {
      ShowWindow(gameWindow, SW_SHOW);
      NoteHiddenGameWindow(nullptr);
    }
  }
  out.done = true;
  return out;
}

void NextToggle(Game& g);

void FinishPause(Game& g, bool resume, const ToggleOutcome& out) {
  if (out.game && !out.done) {
    Error(RefusedBecause(out.error, resume ? "无法恢复游戏。" : "无法暂停游戏。"));
  } else if (out.done) {
    // The record follows what really happened to the game.
    g.paused = !resume;
    g.hideButtonEnabled = resume;
    ShowGameButtons(g);
  }
  g.toggling = false;
  NextToggle(g);
}

void FinishHide(Game& g, bool hide, const ToggleOutcome& out) {
  if (!out.game) {
    // The way back when the game ended while everything was hidden.
    ShowWindow(g.ui->hwnd, SW_SHOW);
  } else if (out.done) {
    g.pauseButtonEnabled = !hide;
    ShowGameButtons(g);
    ShowWindow(g.ui->hwnd, hide ? SW_HIDE : SW_SHOW);
    g.hidden = hide;
  } else if (out.error == ERROR_ACCESS_DENIED) {
    Error(kGameElevatedText);
  }
  g.toggling = false;
  NextToggle(g);
}

// Starts one pause or hide toggle; false when its guard refused it or no worker started.
bool StartToggle(Game& g, HotkeyAction action, From from) {
  if (!Allowed(g, from, action)) return false;
  Game* gp = &g;
  auto gate = g.gate;
  HWND window = g.gameWindow;
  bool started;
  const char* failure;
  if (action == HotkeyAction::PauseGame) {
    bool resume = g.paused;
    auto out = std::make_shared<ToggleOutcome>();
    started = RunOnWorker([=] { *out = PauseJob(gate, window, resume); },
                          [=] { FinishPause(*gp, resume, *out); });
    failure = resume ? "无法恢复游戏。" : "无法暂停游戏。";
  } else {
    bool hide = !g.hidden;
    auto out = std::make_shared<ToggleOutcome>();
    started = RunOnWorker([=] { *out = HideJob(gate, window, hide); }, [=] { FinishHide(*gp, hide, *out); });
    failure = hide ? "无法隐藏游戏。" : "无法显示游戏。";
  }
  if (!started) Error(failure + kBusySystem);
  return started;
}

// Pause and hide run one after the other, each guard asked when its turn comes: a hide
// key pressed while a pause is under way sees the hide button the pause left.
void NextToggle(Game& g) {
  while (!g.toggling && !g.toggles.empty()) {
    auto [action, from] = g.toggles.front();
    g.toggles.pop_front();
    g.toggling = StartToggle(g, action, from);
  }
}

void QueueToggle(Game& g, HotkeyAction action, From from) {
  g.toggles.emplace_back(action, from);
  NextToggle(g);
}

}  // namespace

bool ClickerRunning(Game& g) { return g.ui->TimerRunning(kAutoClick); }

void OnRunClick(Game& g) { RunOrRestart(g); }
void OnPauseClick(Game& g) { PauseToggle(g); }
void OnKillClick(Game& g) { ForceClose(g); }
void OnHideClick(Game& g) { HideToggle(g); }

bool EnsureGameRoot(Game& g) {
  if (!g.gameRoot.empty()) return true;
  return g.askGameRoot && g.askGameRoot(g);
}

void RunOrRestart(Game& g, From from) {
  // One restart at a time: a press while one is under way (the launcher starting, the
  // game-root question open) starts nothing more.
  if (g.restarting || !Allowed(g, from, HotkeyAction::RunGame)) return;
  g.restarting = true;
  std::string root = g.gameRoot;
  bool endRunning = !root.empty();
  if (root.empty()) {
    // Asks for the game root and writes the launcher; a running game is left alone.
    if (!EnsureGameRoot(g) || g.gameRoot.empty()) {
      g.restarting = false;
      return;
    }
    root = g.gameRoot;
  }
  Game* gp = &g;
  auto out = std::make_shared<RunOutcome>();
  if (!RunOnWorker([=] { *out = StartGameJob(root, endRunning); }, [=] { FinishRun(*gp, *out); })) {
    CannotStart(kBusyLine);
    g.restarting = false;
  }
}

void PauseToggle(Game& g, From from) { QueueToggle(g, HotkeyAction::PauseGame, from); }
void HideToggle(Game& g, From from) { QueueToggle(g, HotkeyAction::HideGame, from); }

void ForceClose(Game& g, From from) {
  if (!Allowed(g, from, HotkeyAction::KillGame)) return;
  Game* gp = &g;
  auto error = std::make_shared<DWORD>(0);
  auto ended = std::make_shared<bool>(true);
  bool started = RunOnWorker([error, ended] { *ended = proc::EndByName(kGameExe, error.get()); },
                             [gp, error, ended] {
                               // No game to end is no failure; a refusal is said.
                               if (!*ended && *error != ERROR_NOT_FOUND)
                                 Error(RefusedBecause(*error, kCannotEndGameText));
                               // Clicking into a game that is gone makes no sense.
                               if (ClickerRunning(*gp)) ClickerToggle(*gp);
                             });
  if (!started) Error("无法关闭游戏。" + kBusySystem);
}

void RestartOffer(Game& g, const std::string& text) {
  if (AskOkCancel(text, "")) RunOrRestart(g);
}

void GameStatePoll(Game& g) {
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
    ApplyGameTransparency(g, g.gameAlpha);
  }
}

void ExitStep(Game& g) {
  // A pause or hide still under way waits here, and does nothing more once it may go on.
  std::lock_guard<std::mutex> hold(g.gate->lock);
  g.gate->closing = true;
  // Whatever the flags say: the game is never left suspended or invisible.
  if (DWORD pid = proc::IdOf(kGameExe)) proc::SuspendOrResume(pid, true);
  ShowGameWindow(g, SW_SHOW);
  // Nor see-through once this program is gone.
  RestoreGameStyle(g);
}

}  // namespace lk::game
