#pragma once
// The main window: its state struct, owned by the UI thread for the whole run.
#include <windows.h>

#include <string>

#include "app/ids.h"

namespace lk {

// Main window timers (interval 0 = stopped).
enum Timer : int {
  kStatusTimer = 1, kBackupCooldown = 2, kTimedBackup = 3, kAutoClick = 4, kUpdateCheck = 7,
  kFadeIn = 8, kRestoreCountdown = 9, kDeleteCountdown = 10, kPanelStepA = 11, kHalfFade = 12,
  kPanelStepB = 13, kOneKeyStep = 14, kDropCaptionReset = 15, kUpdateStepA = 16,
  kUpdateStepB = 17, kScriptFadeOut = 18, kOneKeyStep2 = 19, kTimerCount = 20
};

// Where the game and its saves are (see the path setup dialog).
struct SaveLocation {
  std::string gameRoot;    // no trailing backslash; empty when unknown
  std::string saveParent;  // ends with a backslash
  std::string saveLeaf;    // "save", "remote" or "Storage"
  std::string SaveFolder() const { return saveParent + saveLeaf; }
};

struct BackupState {
  bool listFilled = false;
  bool automatic = false;
  std::string customFolder;  // with trailing backslash; empty when none
  int restoreCountdown = 3;
  int deleteCountdown = 3;
  long long overwriteLimit = 4;
};

// What the program has done to the game.
struct GameControl {
  bool paused = false;
  bool hidden = false;
  bool gameSeen = false;
  HWND gameWindow = nullptr;
  bool transparencyApplied = false;
};

struct MainWindow {
  HWND hwnd = nullptr;
  HMENU menuBar = nullptr;
  HWND pathDialog = nullptr;
  HWND indicator = nullptr;
  bool quitOnDestroy = true;  // the program ends with its main window; tests keep running

  UINT timerInterval[kTimerCount] = {};

  int instanceCount = 0;
  SaveLocation loc;
  BackupState backup;
  GameControl game;
  std::string modWorkFolder;
  int panelSteps = 20, updateSteps = 19, oneKeySteps = 16;

  COLORREF statusColor = RGB(0, 0, 0);

  HWND Ctl(int id) const { return GetDlgItem(hwnd, id); }
  // Starts (ms > 0) or stops (0) a main-window timer.
  void SetTimerInterval(int id, UINT ms);
  bool TimerRunning(int id) const { return timerInterval[id] != 0; }
  bool MenuChecked(int id) const;
  void CheckMenu(int id, bool on);
  void EnableMenu(int id, bool on);
};

// The one main window of the run (nullptr before it is created).
MainWindow* Main();

struct MainWindowOptions {
  bool quitOnDestroy = true;
};
// Creates the main window, which runs the start-up sequence. nullptr when the start-up
// refused to run (a second copy) or the window could not be made.
MainWindow* CreateMainWindow(HINSTANCE inst, const MainWindowOptions& opt = {});
// Runs one timer's work as its tick would.
void RunTimer(MainWindow& mw, int id);
// Runs one command (a button click or a menu item) as the window would.
void RunCommand(MainWindow& mw, int id, int notify = BN_CLICKED);

inline constexpr const char* kDesignTitle = "Larderkeep";
inline constexpr const char* kVersionTag = "1.77";
inline constexpr int kNarrowWidth = 302;
inline constexpr int kWideWidth = 686;
inline constexpr int kWindowHeight = 364;

}  // namespace lk
