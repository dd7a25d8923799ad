// The main window: start-up settings, layout, the settings location commands.
#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <thread>
#include <vector>

#include "app/commands.h"
#include "app/startup.h"
#include "base/ids.h"
#include "app/layout.h"
#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/monitors.h"
#include "base/settings.h"
#include "base/shell.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "support.h"

namespace lk::test {
namespace {

namespace set = settings;

// Tests of this fixture that need a stored setting at start write it before OpenMain, since the
// window takes its settings while it is being made. Those that write settings after OpenMain are
// about commands or files and not about the controls. mw is the window under test. prompter holds
// queued answers and records the messages shown, and started collects the programs launched.
class MainWindowTest : public AppTest {};

// With no GameVersion stored the start counts as a first one, so the setup dialog shows while the
// main window exists but stays hidden. The tests below store "11+" to get past this.
TEST_F(MainWindowTest, FirstStartStoresDefaultsAndShowsTheSetupDialog) {
  OpenMain();
  EXPECT_FALSE(IsWindowVisible(mw->hwnd));
  EXPECT_TRUE(IsWindowVisible(mw->saves.pathDialog));
  EXPECT_EQ(GetText(mw->saves.pathDialog), "Larderkeep");
  EXPECT_EQ(GetText(mw->hwnd), "Larderkeep v1.77");
  // The HK_ values are function key numbers kept as text: 9 is the F9 that the run button shows
  // and 4 the F4 of the screenshot button.
  struct { const char* key; const char* value; } defaults[] = {
      {"Layout", "0"}, {"Alpha", "0"}, {"ScreenshotQuality", "PNG"}, {"ScreenshotSE", "1"},
      {"HK_RunGame", "9"}, {"HK_PauseGame", "11"}, {"HK_KillGame", "12"}, {"HK_HideGame", "10"},
      {"HK_Screenshot", "4"}, {"HK_Click", "1"},
  };
  for (auto& d : defaults) EXPECT_EQ(Setting(d.key), d.value) << d.key;
  EXPECT_TRUE(mw->TimerRunning(kStatusTimer));
}

TEST_F(MainWindowTest, StoredSettingsReachTheirControls) {
  set::PrepareDataFolder();
  // A stored version is what makes the main window show in place of the path dialog.
  SetSetting("GameVersion", "11+");
  SetSetting("Layout", "1");
  SetSetting("ScreenshotQuality", "JPG");
  SetSetting("HK_RunGame", "5");
  SetSetting("GameAlpha", "120");
  SetSetting("GameHyalinize", "1");
  SetSetting("HotKey", "false");
  OpenMain();
  EXPECT_TRUE(IsWindowVisible(mw->hwnd));
  EXPECT_FALSE(IsWindowVisible(mw->saves.pathDialog));
  EXPECT_EQ(Setting("Layout"), "0");  // a stored vertical layout never survives a start
  EXPECT_TRUE(mw->MenuChecked(mi::横));
  EXPECT_TRUE(mw->MenuChecked(mi::截图JPG));
  EXPECT_FALSE(mw->MenuChecked(mi::截图PNG));
  // The run key's box, made when key-edit mode shows it, holds the stored key.
  SendMessageW(mw->Ctl(mw::按钮5), BM_CLICK, 0, 0);
  // The box lists the function keys from 1 up and its index counts from 0, so the stored 5 is
  // index 4.
  EXPECT_EQ(SendMessageW(mw->Ctl(mw::组合框_R), CB_GETCURSEL, 0, 0), 4);
  // At its place in the game-control group, over the run button that shares it.
  RECT group = ClientRectOf(mw::分组框2), box = ClientRectOf(mw::组合框_R);
  // Measured from the group's corner, so the check holds wherever the group itself lies in the
  // window.
  EXPECT_EQ(box.left - group.left, 66);
  EXPECT_EQ(box.top - group.top, 28);
  HWND first = nullptr;
  // GW_CHILD gives the topmost child and GW_HWNDNEXT the one below it, so the first of the two
  // handles met is the one drawn on top. The walk stops there.
  for (HWND h = GetWindow(mw->hwnd, GW_CHILD); h && !first; h = GetWindow(h, GW_HWNDNEXT))
    if (h == mw->Ctl(mw::组合框_R) || h == mw->Ctl(mw::按钮_重启游戏)) first = h;
  EXPECT_EQ(first, mw->Ctl(mw::组合框_R));
  EXPECT_EQ(SendMessageW(mw->Ctl(mw::滑块条1), TBM_GETPOS, 0, 0), 120);
  EXPECT_TRUE(IsChecked(mw->Ctl(mw::选择框3)));
  EXPECT_FALSE(IsChecked(mw->Ctl(mw::选择框1)));
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_重启游戏)), "运行/重启游戏");  // hotkeys off: no key shown
}

// Only the pause key is stored. The other two captions must come from the defaults, F9 and F4,
// which shows that a missing key is filled in before the captions are made.
TEST_F(MainWindowTest, GameButtonsShowTheirKeysWhileHotkeysAreOn) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  SetSetting("HK_PauseGame", "7");
  OpenMain();
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_重启游戏)), "运行/重启游戏(F9)");
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_暂停游戏)), "暂停游戏(F7)");
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮_游戏截图)), "游戏截图(F4)");
}

TEST_F(MainWindowTest, StartsCentredWhenTheStoredPlaceIsFarOffScreen) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  // The narrow window is 302 by 364. On a 1920 by 1080 screen this gives 960 - 151 = 809 and 540 -
  // 182 = 358.
  int cx = sw / 2 - 302 / 2, cy = sh / 2 - 364 / 2;
  // The rows pin the edges of the rule. A left edge up to 5 pixels past the screen width is kept
  // and 6 is too far. The height has the same limit, tried here only from the far side. One bad
  // coordinate centres both, and a missing y beside a good x counts as 0.
  struct { std::string x, y; int left, top; } cases[] = {
      {"", "", cx, cy},
      {"-1200", "100", cx, cy},
      {std::to_string(sw + 5), "100", sw + 5, 100},
      {std::to_string(sw + 6), "100", cx, cy},
      {"40", "", 40, 0},
      {"40", std::to_string(sh + 6), cx, cy},
  };
  for (auto& c : cases) {
    // An empty string in the table means no key at all. The key has to be deleted because closing
    // the window stores its position: without this, the row with x 40 and no y would find the y
    // left by the row before it.
    if (c.x.empty()) set::Del("x"); else SetSetting("x", c.x);
    if (c.y.empty()) set::Del("y"); else SetSetting("y", c.y);
    OpenMain();
    RECT r;
    GetWindowRect(mw->hwnd, &r);
    EXPECT_EQ(r.left, c.left) << c.x << "," << c.y;
    EXPECT_EQ(r.top, c.top) << c.x << "," << c.y;
    CloseMain();
  }
}

// The stored place is judged against the monitors present at start, so each monitor is tried twice
// with the same coordinates, once there and once gone.
TEST_F(MainWindowTest, AStoredPlaceOnAnotherMonitorIsKeptWhileThatMonitorIsThere) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
  int cx = sw / 2 - 302 / 2, cy = sh / 2 - 364 / 2;
  const ScreenRect primary{0, 0, sw, sh};
  // The left monitor covers x from -1920 to 0, so -1500 lies on it. The right one starts at sw, so
  // sw + 300 lies on it, yet is well past the 5 pixels allowed beyond the primary screen when it
  // is gone.
  const ScreenRect leftOfIt{-1920, 0, 0, 1080}, rightOfIt{sw, 0, sw + 1280, 1024};
  struct {
    const char* name;
    std::vector<ScreenRect> layout;
    int x, y, left, top;
  } cases[] = {
      {"left monitor", {primary, leftOfIt}, -1500, 100, -1500, 100},
      {"left monitor gone", {primary}, -1500, 100, cx, cy},
      {"right monitor", {primary, rightOfIt}, sw + 300, 600, sw + 300, 600},
      {"right monitor gone", {primary}, sw + 300, 600, cx, cy},
  };
  for (auto& c : cases) {
    // Set before OpenMain, because the window chooses its place while opening.
    SetMonitorLayoutForTests(c.layout);
    SetSetting("x", std::to_string(c.x));
    SetSetting("y", std::to_string(c.y));
    OpenMain();
    RECT r;
    GetWindowRect(mw->hwnd, &r);
    EXPECT_EQ(r.left, c.left) << c.name;
    EXPECT_EQ(r.top, c.top) << c.name;
    CloseMain();
  }
  // The layout is set by a free function and not on the window, so the last row's layout would
  // outlast this test if it were left in place.
  SetMonitorLayoutForTests({});
}

TEST_F(MainWindowTest, ClosingStoresPositionAndSlider) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  OpenMain();
  // The flags make the call ignore the zero size and the null z-order handle, so only the position
  // changes.
  SetWindowPos(mw->hwnd, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Moved as the player moves it: the slider reports its position.
  SendMessageW(mw->Ctl(mw::滑块条1), TBM_SETPOS, TRUE, 77);
  // TBM_SETPOS does not notify the parent, so the scroll message is sent by hand, with the
  // slider's handle in lParam as a real drag would send it.
  SendMessageW(mw->hwnd, WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), (LPARAM)mw->Ctl(mw::滑块条1));
  CloseMain();
  EXPECT_EQ(Setting("x"), "33");
  EXPECT_EQ(Setting("y"), "44");
  EXPECT_EQ(Setting("GameAlpha"), "77");
}

// The redirect is an iniPath entry in the default file. It holds the folder alone, and set::File()
// adds config.ini to it. The running window does not switch over by itself: the command starts a
// new copy of the program.
TEST_F(MainWindowTest, MoveSettingsFileRedirectsAndRestarts) {
  OpenMain();
  TempDir cfg("cfg");
  prompter.folders.push_back(cfg.path());
  OnMoveSettingsFile(*mw);
  // This must be an ASSERT, since the next line indexes the list.
  ASSERT_EQ(prompter.folderPrompts.size(), 1u);
  EXPECT_EQ(prompter.folderPrompts[0], "请选择新的配置文件路径。");
  EXPECT_TRUE(prompter.Showed("设置成功。\r\n本程序将重启。"));
  EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "iniPath"), cfg.path());
  EXPECT_EQ(set::File(), cfg.path() + "\\config.ini");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0], set::ExePath());
  EXPECT_EQ(GetText(mw->hwnd), "Larderkeep v1.77");  // the title stays for this command
}

TEST_F(MainWindowTest, CancelledMoveKeepsThePreviousRedirect) {
  OpenMain();
  // Both states before the command are tried, no redirect and an existing one. A missing key reads
  // back as an empty string, so one comparison after the call serves both.
  for (std::string previous : {std::string(), std::string("C:\\old")}) {
    if (previous.empty())
      set::Remove(set::DefaultFile(), "Config", "iniPath");
    else
      set::Write(set::DefaultFile(), "Config", "iniPath", previous);
    // Without this the second pass could find the failure text left by the first.
    prompter.messages.clear();
    OnMoveSettingsFile(*mw);  // the folder dialog is cancelled
    EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "iniPath"), previous);
    EXPECT_EQ(prompter.LastText(), "设置失败。");
  }
  EXPECT_TRUE(started.empty());
}

TEST_F(MainWindowTest, ResetLocationAsksFirst) {
  OpenMain();
  set::Write(set::DefaultFile(), "Config", "iniPath", "C:\\cfg");
  prompter.answers.push_back(IDCANCEL);
  OnResetSettingsLocation(*mw);
  EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "iniPath"), "C:\\cfg");
  ASSERT_EQ(prompter.messages.size(), 1u);
  // The second button is the default, so pressing Enter alone does not confirm the reset.
  EXPECT_EQ(prompter.messages[0].type & MB_DEFBUTTON2, (UINT)MB_DEFBUTTON2);
  EXPECT_TRUE(started.empty());

  // The same window is used again after the refusal. The single start counted at the end therefore
  // belongs to this confirmed call.
  prompter.answers.push_back(IDOK);
  OnResetSettingsLocation(*mw);
  EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "iniPath"), "");
  EXPECT_EQ(prompter.LastText(), "重置成功。\r\n本程序将重启。");
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(MainWindowTest, ResetAllDeletesOnlyTheResolvedFileAndClearsTheTitle) {
  OpenMain();
  TempDir cfg("cfg");
  // Written while the window is open. The file is resolved again on each access, so the SetSetting
  // below already lands in the redirected file, as the ASSERT on config.ini confirms.
  set::Write(set::DefaultFile(), "Config", "iniPath", cfg.path());
  SetSetting("GamePath", "C:\\game");
  set::Write(set::PresetFile(), "CharInfo", "Speed", "9");
  ASSERT_TRUE(FileExists(cfg / "config.ini"));

  prompter.answers.push_back(IDCANCEL);
  OnResetAllSettings(*mw);
  EXPECT_TRUE(FileExists(cfg / "config.ini"));
  EXPECT_EQ(prompter.messages[0].title, "确定重置?");

  prompter.answers.push_back(IDOK);
  OnResetAllSettings(*mw);
  EXPECT_FALSE(FileExists(cfg / "config.ini"));
  // The redirect lives in the default file and the presets in a file of their own. Only the file
  // that set::File() resolves to is deleted, so both are still there.
  EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "iniPath"), cfg.path());  // the redirect survives
  EXPECT_EQ(set::Read(set::PresetFile(), "CharInfo", "Speed"), "9");
  // A reset that succeeds stops the status timer and empties the title before the new copy starts.
  // The next test checks that a failed one leaves both as they were.
  EXPECT_FALSE(mw->TimerRunning(kStatusTimer));
  EXPECT_EQ(GetText(mw->hwnd), "");
  EXPECT_EQ(started.size(), 1u);
}

TEST_F(MainWindowTest, ResetAllThatCannotDeleteTheFileSaysSo) {
  OpenMain();
  SetSetting("GamePath", "C:\\game");
  // A share mode of 0 denies deletion as well as reading and writing, so the reset cannot remove
  // the file while this handle is open.
  HANDLE h = CreateFileW(W(set::File()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  prompter.answers.push_back(IDOK);
  OnResetAllSettings(*mw);
  // Closed before the checks, because reading GamePath back needs the file that this handle locks.
  CloseHandle(h);
  EXPECT_EQ(prompter.LastText(), "重置失败。");
  EXPECT_EQ(prompter.messages.back().title, "错误");
  EXPECT_EQ(Setting("GamePath"), "C:\\game");
  EXPECT_TRUE(mw->TimerRunning(kStatusTimer));
  EXPECT_TRUE(started.empty());
  EXPECT_EQ(GetText(mw->hwnd), "Larderkeep v1.77");
}

// At start, a main.lua that is the 230-byte stub is replaced by the content of main2.lua, provided
// that file exists. Files of 220 and 240 bytes lie on either side of the stub's length and must be
// kept even with main2.lua present.
TEST_F(MainWindowTest, OldOneKeySaveStubIsReplacedByTheGameScript) {
  TempDir root("game");
  CreateDir(root / "bin");
  CreateDir(root / "data");
  CreateDir(root / "data\\scripts");
  WriteFile(root / "bin\\dontstarve_steam.exe", "MZ");
  set::PrepareDataFolder();
  SetSetting("GamePath", root.path());
  SetSetting("GameVersion", "11+");
  std::string stub(230, 's'), game = "-- the game's main script\r\n";
  struct { std::string mainLua; bool withMain2; std::string expected; } cases[] = {
      {stub, true, game},
      {stub, false, stub},                         // nothing to put back: keep what is there
      {std::string(240, 'x'), true, std::string(240, 'x')},
      {std::string(220, 'x'), true, std::string(220, 'x')},
  };
  for (auto& c : cases) {
    WriteFile(root / "data\\scripts\\main.lua", c.mainLua);
    // Removed first, so that the row without main2.lua does not find the one written for the row
    // before. main.lua is likewise written anew because a start may have replaced it.
    RemoveFile(root / "data\\scripts\\main2.lua");
    if (c.withMain2) WriteFile(root / "data\\scripts\\main2.lua", game);
    OpenMain();
    EXPECT_EQ(ReadFile(root / "data\\scripts\\main.lua"), c.expected) << c.mainLua.size();
    CloseMain();
  }
}

// The main window the moment it first shows: the controls outside the narrow window are
// made by a step that waits for the show.
class LateHalfTest : public MainWindowTest {
 protected:
  // Stops at the point where the window is visible but its late controls are not made yet. An
  // ASSERT here leaves only this helper, not the calling test.
  void OpenAsShown() {
    MainWindowOptions opt;
    opt.quitOnDestroy = false;
    mw = CreateMainWindow(GetModuleHandleW(nullptr), opt);
    ASSERT_NE(mw, nullptr);
    // Held back, so that whatever the test does next comes first.
    MSG m;
    // The filter takes just this one message from the queue and leaves the others waiting. It
    // fails if the start posted no such message, which would mean there is no late step to hold
    // back.
    ASSERT_TRUE(PeekMessageW(&m, mw->hwnd, WM_APP_AFTER_SHOWN, WM_APP_AFTER_SHOWN, PM_REMOVE));
  }
  // The held message was taken off the queue for good, so an equal one is posted in its place and
  // the queue is run.
  void LetAfterShownRun() {
    PostMessageW(mw->hwnd, WM_APP_AFTER_SHOWN, 0, 0);
    PumpPendingMessages();
  }
  // Table ids of a window's children, top of the z-order first.
  static std::vector<int> TableZOrder(HWND window) {
    std::vector<int> ids;
    for (HWND h = GetWindow(window, GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) {
      int id = GetDlgCtrlID(h);
      // Children whose id is not in the table are skipped, so the lists of two windows can be
      // compared even if one has extra children.
      for (size_t i = 0; i < kMainControlCount; ++i)
        if (kMainControls[i].id == id) ids.push_back(id);
    }
    return ids;
  }
  // The interface switch and the conversion direction belong to the process and not to the window,
  // so they are put back for the next test.
  void TearDown() override {
    MainWindowTest::TearDown();
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
  }
};

TEST_F(LateHalfTest, TheHiddenHalfFollowsTheShowInTheOrderOfTheWholeTable) {
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  OpenAsShown();
  EXPECT_TRUE(IsWindowVisible(mw->hwnd));
  // The backup button belongs to the narrow part and must exist already. The run button belongs to
  // the hidden part, and finding it here would mean the late step came too soon.
  EXPECT_NE(GetDlgItem(mw->hwnd, mw::按钮_备份), nullptr);
  EXPECT_EQ(GetDlgItem(mw->hwnd, mw::按钮_重启游戏), nullptr) << "made before the show";
  LetAfterShownRun();
  // The same stacking as a window made from the whole table at once: what overlaps draws
  // the same, and the tab order is the table's.
  RegisterWindowClass(GetModuleHandleW(nullptr), L"LkWholeTable", DefWindowProcW);
  // A window with a plain procedure, so that the order comes from BuildControls and the table
  // alone.
  HWND whole = CreateWindowExW(0, L"LkWholeTable", L"", WS_OVERLAPPEDWINDOW, 0, 0, 686, 364, nullptr, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
  ASSERT_NE(whole, nullptr);
  BuildControls(whole, kMainControls, kMainControlCount);
  std::vector<int> expected = TableZOrder(whole);
  DestroyWindow(whole);
  // Guards the comparison below: if controls failed to be made in both windows, two equally short
  // lists would match.
  EXPECT_EQ(expected.size(), kMainControlCount);
  EXPECT_EQ(TableZOrder(mw->hwnd), expected);
  // Made once: the click key's box lists its twelve keys, not twice as many.
  EXPECT_EQ(SendMessageW(mw->Ctl(mw::组合框_C), CB_GETCOUNT, 0, 0), 12);
}

// The traditional interface converts the window's texts after the window is made; the
// controls made later must read as they do in a window started wide, where they were there.
TEST_F(LateHalfTest, TraditionalTextsOfTheHiddenHalfAreThoseOfAWindowStartedWide) {
  // Reads the window that mw points to at the time of the call, so the same lambda serves both
  // windows. It covers the table rows from LateRowsFirst() to the end.
  auto texts = [&] {
    std::vector<std::string> out;
    for (size_t i = LateRowsFirst(); i < kMainControlCount; ++i) out.push_back(GetText(mw->Ctl(kMainControls[i].id)));
    return out;
  };
  set::PrepareDataFolder();
  SetSetting("GameVersion", "11+");
  SetSetting("CHT", "1");
  SetSetting("ADV", "1");
  OpenMain();
  std::vector<std::string> startedWide = texts();
  CloseMain();
  // The first window switched the process to traditional text. This puts it back, so that the
  // second window has to do so itself from the stored CHT.
  SetTraditionalInterface(false);
  SetCurrentDirection(kConvNone);
  SetSetting("ADV", "0");
  OpenAsShown();
  // Widens the window while the late step is still held back, so this command has to make the
  // controls and convert them itself.
  RunCommand(*mw, mw::按钮_AdvMODE);
  // A fixed text beside the comparison: two windows that both failed to convert would also be
  // equal.
  EXPECT_EQ(GetText(mw->Ctl(mw::按钮5)), "設置");
  EXPECT_EQ(texts(), startedWide);
}

// Each row stores some settings, opens the window with the late step held back, uses it at once
// and then checks the result. What is wanted is the same outcome as if the hidden controls had
// been there from the start.
TEST_F(LateHalfTest, EachFirstUseRightAfterTheShowFindsTheHiddenHalf) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> stored;
    std::function<void(MainWindow&)> use;
    std::function<void(MainWindow*)> check;  // nullptr once closed
    bool closes = false;
    bool showsLateHalf = false;  // only what the player is to see makes the late half early
  };
  const Case cases[] = {
      {"widening, with the keys on the game buttons",
       {{"HK_PauseGame", "7"}},
       [](MainWindow& m) { RunCommand(m, mw::按钮_AdvMODE); },
       [](MainWindow* m) {
         RECT r;
         GetWindowRect(m->hwnd, &r);
         EXPECT_EQ(r.right - r.left, kWideWidth);
         EXPECT_TRUE(IsWindowVisible(m->Ctl(mw::按钮_暂停游戏)));
         EXPECT_EQ(GetText(m->Ctl(mw::按钮_暂停游戏)), "暂停游戏(F7)");
         EXPECT_EQ(set::Get("ADV"), "1");
       },
       false,
       true},
      {"a hotkey's action asking its guard",
       {},
       [](MainWindow& m) {
         bool allowed = false;
         // Queued as the poller queues a fired key.
         PostToUi([&] { allowed = game::HotkeyAllowed(m.game, game::HotkeyAction::RunGame); });
         // The queued task writes to the local variable by reference, so it has to run before this
         // lambda returns.
         EXPECT_TRUE(PumpUntilWorkDone());
         EXPECT_TRUE(allowed) << "the master switch was not seen on";
       },
       [](MainWindow* m) { EXPECT_TRUE(IsChecked(m->Ctl(mw::选择框1))); }},
      {"the hotkey master switch stored off",
       {{"HotKey", "false"}},
       [](MainWindow& m) { RunTimer(m, kStatusTimer); },
       [](MainWindow* m) {
         // The timer ran before the box existed. The controls made later must still take up the
         // stored off state, and so the run button shows no key.
         EXPECT_FALSE(IsChecked(m->Ctl(mw::选择框1)));
         EXPECT_EQ(GetText(m->Ctl(mw::按钮_重启游戏)), "运行/重启游戏");
       }},
      {"closing at once keeps the stored slider",
       {{"GameAlpha", "77"}},
       [](MainWindow& m) { SendMessageW(m.hwnd, WM_CLOSE, 0, 0); },
       [](MainWindow*) { EXPECT_EQ(set::Get("GameAlpha"), "77"); },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    set::PrepareDataFolder();
    // Each row starts from an empty file. The widening row leaves ADV at 1, which would otherwise
    // make the next window start wide.
    RemoveFile(set::File());
    SetSetting("GameVersion", "11+");
    for (auto& [key, value] : c.stored) SetSetting(key, value);
    OpenAsShown();
    c.use(*mw);
    // Checked before LetAfterShownRun, which makes the late half in any case and would hide
    // whether the use itself had done so.
    if (!c.closes) EXPECT_EQ(mw->lateHalfBuilt, c.showsLateHalf) << "the state is read, not the controls";
    if (c.closes) {
      // The close message has already destroyed this window, so the pointer is dropped before
      // anything can use it, and check receives nullptr.
      mw = nullptr;
    } else {
      LetAfterShownRun();
      EXPECT_EQ(SendMessageW(mw->Ctl(mw::组合框_C), CB_GETCOUNT, 0, 0), 12);
    }
    c.check(mw);
    CloseMain();
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
  }
}

TEST_F(MainWindowTest, TraditionalInterfaceAtStart) {
  set::PrepareDataFolder();
  SetSetting("CHT", "1");
  OpenMain();
  EXPECT_TRUE(TraditionalInterfaceOn());
  EXPECT_EQ(CurrentDirection(), kConvToTraditional);
  EXPECT_TRUE(mw->MenuChecked(mi::正體字介面));
  EXPECT_EQ(Convert("设置"), "設置");
  // Only the Chinese characters change. The key in brackets passes through as it is, so a caption
  // can be converted with its key already added.
  EXPECT_EQ(Convert("暂停游戏(F11)"), "暫停游戲(F11)");
  // MainWindowTest has no teardown of its own to undo these, unlike LateHalfTest, so the test does
  // it.
  SetTraditionalInterface(false);
  SetCurrentDirection(kConvNone);
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

namespace set = settings;

// Cases where a start or restart cannot go through: the program must say so and leave window,
// settings and files as they were.
class RestartTest : public AppTest {};

TEST_F(RestartTest, RestartThatCannotStartTheNewCopyKeepsThisOneRunning) {
  OpenMain();
  // Stands in for the launcher: it notes the attempt and reports failure, so started counts
  // attempts here and not running copies.
  SetProgramStarterForTests([this](const std::string& exe, unsigned) {
    started.push_back(exe);
    return false;
  });
  // Reset location (title kept) and reset all (title cleared for the new copy).
  prompter.answers = {IDOK, IDOK};
  OnResetSettingsLocation(*mw);
  // Runs what is queued before looking, so that a close that was merely posted would show up as a
  // missing window.
  PumpPendingMessages();
  ASSERT_NE(Main(), nullptr);
  EXPECT_EQ(prompter.messages.back().title, "错误");
  EXPECT_EQ(prompter.messages.back().text, "无法启动新的程序副本，本程序将继续运行。");

  // Assigning replaces the queue, so an answer left unused by the first command cannot reach the
  // second.
  prompter.answers = {IDOK, IDOK};
  OnResetAllSettings(*mw);
  PumpPendingMessages();
  ASSERT_NE(Main(), nullptr);
  EXPECT_TRUE(IsWindow(mw->hwnd));
  // Resetting everything clears the title and stops the timer on its way to the restart. When the
  // restart fails both must be back, or the window would go on without them.
  EXPECT_EQ(GetText(mw->hwnd), "Larderkeep v1.77");
  EXPECT_TRUE(mw->TimerRunning(kStatusTimer));
  EXPECT_EQ(prompter.messages.back().text, "无法启动新的程序副本，本程序将继续运行。");
  EXPECT_EQ(started.size(), 2u);
}

TEST_F(RestartTest, UnreadableSettingsFileIsReportedAndLeftAlone) {
  set::PrepareDataFolder();
  const std::string before = "[Config]\r\nGameVersion=11+\r\nx=40\r\ny=50\r\n";
  struct {
    const char* name;
    bool redirected;
  } cases[] = {{"default file", false}, {"redirected file", true}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir cfg("cfg");
    RemoveFile(set::DefaultFile());
    if (c.redirected) set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg.path());
    // Resolved after the redirect is written. In the first row this is the default file itself, in
    // the second config.ini in the temporary folder.
    std::string file = set::File();
    WriteFile(file, before);
    std::string defaultBefore = ReadFile(set::DefaultFile());
    // No sharing is allowed, so the file exists but the program cannot open it. That has to be
    // told apart from a missing file, which is an ordinary first start.
    HANDLE h = CreateFileW(W(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    prompter.messages.clear();
    EXPECT_THROW(OpenMain(), std::runtime_error);  // the program ends after the message
    CloseHandle(h);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "无法读取配置文件。\r\n" + file);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(Main(), nullptr);
    EXPECT_EQ(ReadFile(file), before);
    EXPECT_EQ(ReadFile(set::DefaultFile()), defaultBefore);
  }
}

// A redirect to a drive or folder that is not there is no first run: the start names the
// path and writes nothing, neither there nor into the default file.
TEST_F(RestartTest, UnreachableSettingsFolderIsReportedAndNothingWritten) {
  set::PrepareDataFolder();
  TempDir parent("cfg");
  // One path is on a drive taken to be absent, the other is a missing folder inside an existing
  // one. The second must stay last, as the check after the loop relies on the redirect still
  // pointing to it.
  for (std::string folder : {std::string("Q:\\配置"), parent / "gone"}) {
    SCOPED_TRACE(folder);
    RemoveFile(set::DefaultFile());
    set::Write(set::DefaultFile(), set::kSection, "iniPath", folder);
    const std::string defaultBefore = ReadFile(set::DefaultFile());
    EXPECT_FALSE(set::FilesReadable());
    EXPECT_FALSE(set::Set("x", "1"));
    // The default is not handed back when it cannot be stored: the result is empty and not "0".
    EXPECT_EQ(set::GetOrStore("Layout", "0"), "");
    prompter.messages.clear();
    EXPECT_THROW(OpenMain(), std::runtime_error);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "无法读取配置文件。\r\n" + folder + "\\config.ini");
    EXPECT_EQ(prompter.messages[0].title, "错误");
    // The start must not create the missing folder to make the redirect work.
    EXPECT_FALSE(IsDir(folder));
    EXPECT_EQ(ReadFile(set::DefaultFile()), defaultBefore);
  }
  // Once the folder is back, its settings are used again.
  CreateDir(parent / "gone");
  // The folder is there but holds no config.ini. A missing file in a reachable folder counts as
  // readable; only the missing folder was the fault.
  EXPECT_TRUE(set::FilesReadable());
}

}  // namespace
}  // namespace lk::test
