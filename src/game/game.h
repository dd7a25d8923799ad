#pragma once
// The game subsystem: the game root, what the program has done to the running game, the
// hotkeys, screenshots, game-window transparency and the auto-clicker. Every operation
// is called on the UI thread; what is slow runs on a worker (RunOnWorker), and controls
// and this state change only on the UI thread, before the worker starts or after it.
#include <windows.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "base/main_surface.h"
#include "game/core/clicker.h"
#include "game/core/hotkeys.h"
#include "game/core/screenshot.h"
#include "game/core/transparency.h"

namespace lk::game {

struct Game;
// Asks for the game root when a feature needs it and it is unknown; true when known
// afterwards. The program installs the path setup's step at start.
using GameRootAsker = bool (*)(Game& g);

// Who started an operation: a hotkey's action checks its guard first.
enum class From { Button, Hotkey };

// Shared with the workers that suspend, resume, hide or show the game: once the program
// closes (its exit step has resumed and shown the game) they leave the game alone.
struct GameGate {
  std::mutex lock;
  bool closing = false;  // under lock
};

struct Game {
  MainSurface* ui = nullptr;
  std::string gameRoot;  // no trailing backslash; empty when unknown
  GameRootAsker askGameRoot = nullptr;

  // What the program has done to the game.
  bool paused = false;
  bool hidden = false;
  bool gameSeen = false;
  HWND gameWindow = nullptr;
  bool transparencyApplied = false;

  // The game window that transparency made layered, with what it had before: it gets
  // that back when transparency is switched off and when the program ends.
  struct {
    HWND window = nullptr;
    bool wasLayered = false;
    bool hadAttributes = false;  // the game's own layered attributes, when it had some
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
  } gameStyle;

  // A run-or-restart is under way: another press meanwhile does nothing.
  bool restarting = false;
  // Pause and hide toggles run one at a time, in the order pressed.
  bool toggling = false;
  std::deque<std::pair<HotkeyAction, From>> toggles;
  std::shared_ptr<GameGate> gate = std::make_shared<GameGate>();

  // What the game controls show; the controls report the player's changes here, and
  // whatever is made later is painted from it (ShowGameControls).
  bool hotkeysOn = true;           // "快捷键" (选择框1), the hotkey master switch
  bool pauseButtonEnabled = true;  // 按钮_暂停游戏: off while hidden and while keys are edited
  bool hideButtonEnabled = true;   // 按钮_隐藏游戏: off while paused and while keys are edited
  bool autoClickAllowed = true;    // "启用" (选择框2) of the auto-clicker
  bool transparencyOn = false;     // "启用透明" (选择框3)
  int gameAlpha = kAlphaDefault;   // 滑块条1, the game window's opacity

  HotkeyTable hotkeys;
  bool keyEditing = false;  // key-edit mode: the key boxes show, "设置" reads "保存"
  UINT_PTR poller = 0;  // thread timer of the hotkey poller, 0 until the first key
  // The key each key box holds (its index, in the order of kHotkeySettings); the boxes
  // show it and report the player's picks to it.
  std::array<int, 6> keyChoice{-1, -1, -1, -1, -1, -1};

  PanelSlide panel;            // the transparency panel while it moves
  ClickSchedule clicks;        // clicks sent since the clicker started
  IndicatorFade fade;          // of the click notice
  HWND indicator = nullptr;    // the auto-clicker's notice
  HWND lastForeground = nullptr;  // foreground window the notice last looked at
  // Screenshot options; the menu's check marks show them.
  PictureFormat screenshotFormat = PictureFormat::None;
  bool screenshotSound = false;
  bool foregroundIsGame = false;
};

// The handlers of the game's controls, menu items and timers, one a control event.
void OnRunClick(Game& g);          // 按钮_重启游戏
void OnPauseClick(Game& g);        // 按钮_暂停游戏
void OnKillClick(Game& g);         // 按钮_终止游戏
void OnHideClick(Game& g);         // 按钮_隐藏游戏
void OnMasterSwitchClick(Game& g); // 选择框1 "快捷键"
void OnKeyEditClick(Game& g);      // 按钮5 "设置" / "保存"
void OnKeyBoxPicked(Game& g, int box);  // a key box of key-edit mode
void OnClickKeyPicked(Game& g);    // 组合框_C
void OnScreenshotClick(Game& g);   // 按钮_游戏截图
void OnScreenshotFolderClick(Game& g);  // 按钮12 "截图目录"
void OnFormatItem(Game& g, int item);   // 截图PNG / 截图BMP / 截图JPG
void OnSoundItem(Game& g);         // "播放音效"
void OnPanelClick(Game& g);        // 按钮_游戏透明度
void OnPanelTick(Game& g, int timer);   // 时钟11 / 时钟13
void OnTransparencyClick(Game& g); // 选择框3 "启用透明"
void OnAutoClickBoxClick(Game& g); // 选择框2 "启用"
void OnClickTick(Game& g);         // 时钟4
// WM_HSCROLL of the main window (the transparency slider).
void OnScroll(Game& g, HWND control);
// Paints the state into the game's controls that are made (those made later get it then).
void ShowGameControls(Game& g);

void RunOrRestart(Game& g, From from = From::Button);
void PauseToggle(Game& g, From from = From::Button);
void ForceClose(Game& g, From from = From::Button);
void HideToggle(Game& g, From from = From::Button);
void TakeScreenshot(Game& g, From from = From::Button);
// The auto-clicker's key; also stops it when the game is gone.
void ClickerToggle(Game& g);
bool ClickerRunning(Game& g);  // UI thread
// Asks with the caller's text (OK and Cancel, Cancel the default); OK restarts the game.
void RestartOffer(Game& g, const std::string& text);
// The ensure-game-root step for every feature that needs the game's files.
bool EnsureGameRoot(Game& g);
// Status timer: refreshes the record from the running game.
void GameStatePoll(Game& g);

// Hotkeys. Runs what a fired key starts (UI thread; the poller queues it there).
void RunHotkeyAction(Game& g, HotkeyAction action);
// Reads the six key settings and registers run, pause, kill, hide, click, screenshot;
// the first key ever registered starts the poller. UI thread.
void RegisterAllHotkeys(Game& g);
// One poller tick: samples the registered keys and the modifiers, starts what fired.
void PollHotkeysOnce(Game& g);
// Starts a window's timer of the poller's period in step with the poller (the poller's own
// timer is set again in the same moment, never stopped): both then expire together and the
// UI thread wakes once a period for both instead of twice.
void StartInStepWithPoller(Game& g, HWND window, UINT_PTR id, UINT periodMs);
// Whether the action's guard lets a key run it now. UI thread.
bool HotkeyAllowed(Game& g, HotkeyAction action);
bool InKeyEditMode(Game& g);
// The five game buttons' captions, with their keys or plain.
void SetGameButtonCaptions(Game& g, bool withKeys);

// Screenshots.
void ChooseScreenshotFolder(Game& g);
void OpenScreenshotFolder(Game& g);

// Transparency: the layered-window routine (adds WS_EX_LAYERED, and WS_EX_TRANSPARENT
// with click-through, to the window's own extended style) and the game window's opacity.
void SetLayeredAlpha(HWND window, int alpha, bool clickThrough);
void ApplyGameTransparency(Game& g, int alpha);
// Gives the game window back the style and opacity it had before transparency. UI thread.
void RestoreGameStyle(Game& g);

// Start-up steps.
void LoadGameRootAtStart(Game& g);       // GamePath, dropped when it holds no game
void CreateIndicatorAtStart(Game& g);    // the click notice, invisible
void PlacePanelAtStart(Game& g);         // the transparency panel out of view
// Every setting the game's controls show, from one reading: HotKey, AutoClick, GameAlpha,
// GameHyalinize, ScreenshotQuality, ScreenshotSE into the state; the HK_* defaults
// written, the key boxes' keys, and the keys registered.
void SettingsAtStart(Game& g);
// Once the window shows: what the start-up stores again (HotKey and AutoClick "false",
// the ScreenshotQuality default, ScreenshotSE "1"), as the state now says.
void StoreSettingsAfterShown(Game& g);
// Closing steps: the slider position is stored; the game is never left suspended or
// invisible.
void StoreGameAlphaAtClose(Game& g);
void ExitStep(Game& g);
void DestroyWindows(Game& g);

// An unexpected end of the program (a crash, an unhandled exception) resumes the game and
// shows its window first. Installed once at program start.
void InstallExitGuard();
// What the guard runs; the game window hidden by the hide toggle is shown again.
void RunExitGuard();
void NoteHiddenGameWindow(HWND window);  // nullptr once it is shown again

// The clicker's tests: what posts the clicks, and the run-time DPI calls (nullptr: the
// system's own).
void SetClickPosterForTests(std::function<BOOL(HWND, UINT, WPARAM, LPARAM)> poster);
struct ClickDpiCalls {
  UINT(WINAPI* forWindow)(HWND) = nullptr;                              // GetDpiForWindow
  HRESULT(WINAPI* forMonitor)(HMONITOR, int, UINT*, UINT*) = nullptr;  // GetDpiForMonitor
};
void SetClickDpiCallsForTests(const ClickDpiCalls* calls);

// Within the subsystem: the start-up values of each part, and each part paints its own
// controls.
void TransparencyFromSettings(Game& g, const std::string& alpha, const std::string& hyalinize);
void ScreenshotOptionsFromSettings(Game& g, const std::string& quality, const std::string& sound);
void StoreScreenshotOptionsAfterShown(Game& g);
void ShowGameButtons(Game& g);
void ShowHotkeyControls(Game& g);
void ShowTransparencyControls(Game& g);
void ShowClickerControls(Game& g);
void StopHotkeyPoller(Game& g);

// The launcher in the game's bin folder. Any thread.
std::string LauncherPath(const std::string& gameRoot);
std::string GameExePath(const std::string& gameRoot);  // bin\dontstarve_steam.exe
bool WriteLauncher(const std::string& gameRoot);
// The launcher in bin byte for byte the one this program carries, written anew when it is
// missing or differs; false when bin does not keep it.
bool PrepareLauncher(const std::string& gameRoot);
bool RunLauncher(const std::string& gameRoot);
// The game's program can be opened to run.
bool GameExeRunnable(const std::string& gameRoot);
// Starts the game through the launcher when it is ready, else (or when it fails to run)
// the game's program directly, with bin as its working folder.
enum class GameStart { ViaLauncher, Direct, Failed };
GameStart StartGameProgram(const std::string& gameRoot, bool launcherReady);

}  // namespace lk::game
