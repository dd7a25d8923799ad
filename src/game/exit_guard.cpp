// The game is never left suspended or invisible, also when the program ends unexpectedly.
#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <exception>

#include "game/game.h"
#include "game/process.h"

namespace lk::game {

namespace {

// The game window the hide toggle hid; read by the guard from whatever thread crashes.
std::atomic<HWND> g_hiddenGame{nullptr};
LPTOP_LEVEL_EXCEPTION_FILTER g_previousFilter = nullptr;
std::atomic<bool> g_guardRan{false};

LONG WINAPI CrashFilter(EXCEPTION_POINTERS* info) {
  RunExitGuard();
  return g_previousFilter ? g_previousFilter(info) : EXCEPTION_CONTINUE_SEARCH;
}

void OnTerminate() {
  RunExitGuard();
  std::abort();
}

}  // namespace

void NoteHiddenGameWindow(HWND window) { g_hiddenGame = window; }

void RunExitGuard() {
  if (g_guardRan.exchange(true)) return;  // a crash inside the guard does not run it again
  if (DWORD pid = proc::IdOf(proc::kGameExe)) proc::SuspendOrResume(pid, true);
  // Asynchronous: a dying program must not wait for the game's answer.
  if (HWND w = g_hiddenGame.exchange(nullptr)) ShowWindowAsync(w, SW_SHOW);
  g_guardRan = false;
}

void InstallExitGuard() {
  g_previousFilter = SetUnhandledExceptionFilter(CrashFilter);
  std::set_terminate(OnTerminate);
}

}  // namespace lk::game
