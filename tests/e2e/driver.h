#pragma once
// Drives the real Larderkeep.exe from outside, the way a person would: finds its
// windows, clicks buttons and menu items, answers its message boxes, reads captions.
#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>

namespace lk::e2e {

// Waits until pred() holds, handling nothing; false on time-out.
bool WaitFor(const std::function<bool()>& pred, DWORD timeoutMs = 10000);
// Waits until the window's thread has come back to its message loop twice once periodMs
// have passed from now: a timer of that thread with that period has fired since (a timer
// fires when the loop finds nothing else to do). False when the window stops answering.
bool WaitTimerTick(HWND window, DWORD periodMs);

class App {
 public:
  App() = default;
  ~App();  // ends the process if it still runs
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  bool Start(const std::string& exe = "");  // Larderkeep.exe beside the driver by default
  bool Start(const std::wstring& exe);      // a path GBK may not hold
  // Starts it and waits for its main window to show; nullptr when it does not.
  HWND StartShown(const std::string& exe = "");
  DWORD pid() const { return pi_.dwProcessId; }
  bool Running() const;
  bool WaitExit(DWORD timeoutMs = 10000);
  void Kill();

  // Top-level window of this process with that class (visible only when asked).
  HWND Window(const wchar_t* cls, bool visibleOnly = false) const;
  HWND Main() const;
  HWND PathDialog() const;
  // A visible message box of this process, nullptr when none.
  HWND MessageBoxWindow() const;
  HWND WaitMessageBox(DWORD timeoutMs = 10000) const;

 private:
  PROCESS_INFORMATION pi_{};
};

std::string Text(HWND h);              // GBK
HWND Control(HWND window, int id);
// First child control whose caption is exactly this text (GBK).
HWND ControlByCaption(HWND window, const std::string& caption);
void Click(HWND control);              // BM_CLICK, posted
void Menu(HWND window, int commandId); // WM_COMMAND of a menu item, posted
std::string MessageText(HWND box);     // the text of a message box
void Answer(HWND box, int button);     // IDOK, IDCANCEL
// Answers the next message box of the app, which must say `text` (a test failure if not).
void ExpectMessage(const App& app, const std::string& text, int button);
// The visible main window of a copy of the program other than pid (a restarted copy).
HWND OtherMainWindow(DWORD pid);
// Closes that copy's main window and waits for its process; false when it had to be ended.
bool CloseCopy(HWND main);

// Data folder of the program in this prefix, and a clean start.
std::string DataFolder();
std::string ConfigFile();
void ResetDataFolder();
std::string ReadSetting(const std::string& key);
void WriteSetting(const std::string& key, const std::string& value);
std::string BuildDir();

// Ends every stand-in game, launcher and notes program a test left behind; again until
// none is left, as a launcher may be starting a game while the first round ends it.
void EndLeftoverGames();
// A fresh game root in the temporary folder ("lk e2e <tag> <pid>") with the stand-in game
// in bin and the given sub-folders.
std::string MakeGameRoot(const std::string& tag, std::initializer_list<const char*> subfolders);
// Starts a copy of the stand-in game as folder\exe (copied there) from that folder and
// returns its visible window once it has one; nullptr when it did not start.
HWND StartFakeGame(const std::string& folder, const std::string& exe);

}  // namespace lk::e2e
