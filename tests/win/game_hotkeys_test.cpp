// The hotkeys on the real main window: start-up, guards read from the controls, the key
// editor, the click-key box, the master switch, and presses through the keyboard.
#include "game_fixture.h"

#include <algorithm>
#include <map>

#include "base/core/textconv.h"
#include "base/settings.h"

namespace lk::test {
namespace {

using game::HotkeyAction;

// Checks the hotkeys through the real main window: each test opens the window, changes controls,
// settings or keys, and reads back captions, stored settings and the active entries of the hotkey
// table. Settings count keys from 1 and the combo boxes from 0, so F9 is "9" in a setting and
// index 8 in a box. Actions arrive as real key presses seen by the poller, as button clicks, or as
// direct calls on a second thread. While such a thread works, the test thread has to keep handling
// messages, because it is the UI thread. Launches are counted in the list named started.
constexpr int VkF(int n) { return VK_F1 + n - 1; }

class HotkeyTest : public GameControlTest {
 protected:
  void TearDown() override {
    // A failed check must not leave a key down for the next test.
    for (int vk : {VK_SHIFT, VK_CONTROL, VK_MENU, VkF(9), VkF(4), VkF(1)}) Key(vk, false);
    GameControlTest::TearDown();
  }

  // SendInput changes the key state of the whole session, not of one window, so a key pressed here
  // stays down until its release is sent.
  static void Key(int vk, bool down) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = (WORD)vk;
    in.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
    SendInput(1, &in, sizeof in);
  }

  // The index counts from 0, so 10 means F11. It is CB_ERR (-1) when nothing is selected.
  int Selected(int box) { return (int)SendMessageW(Button(box), CB_GETCURSEL, 0, 0); }
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the program does not react to this. That suits the key
  // editor, which reads its boxes when the save button is clicked.
  void Select(int box, int index) { SendMessageW(Button(box), CB_SETCURSEL, (WPARAM)index, 0); }
  // What the box sends when the user picks an item.
  void Pick(int box, int index) {
    Select(box, index);
    // Setting the selection by message raises no notification, so it is sent by hand. SendMessage
    // returns after the handler has run, so its message boxes and settings can be checked straight
    // after Pick.
    SendMessageW(mw->hwnd, WM_COMMAND, MAKEWPARAM(box, CBN_SELCHANGE), (LPARAM)Button(box));
  }
  std::string Caption(int id) { return GetText(Button(id)); }

  // Active entries as (key code, action), in table order.
  std::vector<std::pair<int, HotkeyAction>> Active() {
    std::vector<std::pair<int, HotkeyAction>> out;
    // An entry whose id is 0 is in the table but not active, and is left out. The order of the
    // rest is kept, so comparing the result also checks the order of registration.
    for (const auto& e : mw->game.hotkeys.Entries())
      if (e.id) out.push_back({e.keyCode, e.action});
    return out;
  }
};

// Settings are read at start-up, so each case stores its values while the window is closed and
// then opens it again.
TEST_F(HotkeyTest, StartWritesDefaultsSelectsTheBoxesAndRegistersInOrder) {
  struct Case {
    const char* name;
    std::map<std::string, std::string> stored;
    std::vector<std::pair<int, HotkeyAction>> active;
    // The caption follows the stored text, not the table: with "13" stored it shows F13 although
    // no entry runs the game.
    std::string runCaption;
    bool masterOn;
  };
  const Case cases[] = {
      {"empty settings get the defaults",
       {},
       {{VkF(9), HotkeyAction::RunGame},
        {VkF(11), HotkeyAction::PauseGame},
        {VkF(12), HotkeyAction::KillGame},
        {VkF(10), HotkeyAction::HideGame},
        {VkF(1), HotkeyAction::Click},
        {VkF(4), HotkeyAction::Screenshot}},
       "运行/重启游戏(F9)",
       true},
      {"master switch off: plain captions, keys still registered",
       {{"HotKey", "false"}, {"HK_RunGame", "7"}},
       {{VkF(7), HotkeyAction::RunGame},
        {VkF(11), HotkeyAction::PauseGame},
        {VkF(12), HotkeyAction::KillGame},
        {VkF(10), HotkeyAction::HideGame},
        {VkF(1), HotkeyAction::Click},
        {VkF(4), HotkeyAction::Screenshot}},
       "运行/重启游戏",
       false},
      {"a stored text that is no key leaves the action without one",
       {{"HK_RunGame", "13"}, {"HK_Screenshot", "1"}},
       // The screenshot key F1 is registered after the click key F1 and takes it over.
       {{VkF(11), HotkeyAction::PauseGame},
        {VkF(12), HotkeyAction::KillGame},
        {VkF(10), HotkeyAction::HideGame},
        {VkF(1), HotkeyAction::Screenshot}},
       "运行/重启游戏(F13)",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // This first run prepares the data folder, so that the case's settings can be stored before
    // the start that is tested.
    OpenMain();
    CloseMain();
    for (const auto& [k, v] : c.stored) SetSetting(k, v);
    OpenMain();
    EXPECT_EQ(Active(), c.active);
    // The poller runs even with the master switch off, since the keys stay registered and the
    // switch is looked at when an action is about to run.
    EXPECT_NE(mw->game.poller, 0u);
    EXPECT_EQ(Caption(mw::按钮_重启游戏), c.runCaption);
    EXPECT_EQ(IsChecked(Button(mw::选择框1)), c.masterOn);
    // Start-up writes defaults for the keys but not for the master switch: its setting stays
    // empty, and empty counts as on.
    EXPECT_EQ(Setting("HotKey"), c.masterOn ? "" : "false");
    for (const auto& s : game::kHotkeySettings) {
      std::string v = Setting(s.key);
      EXPECT_FALSE(v.empty()) << s.key;
      // Only keys the case did not store are compared with their defaults; a stored value such as
      // "7" must not be replaced by one.
      if (!c.stored.count(s.key)) {
        EXPECT_EQ(v, s.defaultValue) << s.key;
      }
    }
    // The boxes are made when key-edit mode first shows them, with the stored keys.
    Click(mw::按钮5);
    // No case stores a pause key, so its box always shows the default F11, which is index 10.
    EXPECT_EQ(Selected(mw::组合框_P), 10);
    // The run key differs between the cases and is "13" in one, so the expected index comes from
    // the program's own conversion.
    EXPECT_EQ(Selected(mw::组合框_R), game::BoxIndexOfSetting(Setting("HK_RunGame")));
    CloseMain();
    // Without this the next case would start with the keys stored by this one instead of with
    // defaults.
    DeleteFileW(W(settings::File()).c_str());
  }
}

TEST_F(HotkeyTest, GuardsFollowTheGameStateNotTheControls) {
  OpenWithGameRoot();
  struct Case {
    bool master, editing, pauseEnabled, hideEnabled, hidden;
    HotkeyAction action;
    bool allowed;
  };
  const Case cases[] = {
      {true, false, true, true, false, HotkeyAction::RunGame, true},
      {false, false, true, true, false, HotkeyAction::RunGame, false},
      {true, true, true, true, false, HotkeyAction::RunGame, false},
      {true, false, true, true, false, HotkeyAction::KillGame, true},
      {false, false, true, true, false, HotkeyAction::KillGame, false},
      {true, true, true, true, false, HotkeyAction::Screenshot, false},
      {false, false, true, true, false, HotkeyAction::Screenshot, false},
      {true, false, false, true, false, HotkeyAction::PauseGame, false},
      {true, false, true, true, false, HotkeyAction::PauseGame, true},
      {true, false, true, false, false, HotkeyAction::HideGame, false},
      {false, false, true, true, false, HotkeyAction::HideGame, false},
      {false, false, true, true, true, HotkeyAction::HideGame, true},  // always brings them back
      {true, true, true, true, true, HotkeyAction::HideGame, false},
      {false, true, false, false, false, HotkeyAction::Click, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "action " << (int)c.action << " master " << c.master << " edit "
                                    << c.editing << " pause " << c.pauseEnabled << " hide "
                                    << c.hideEnabled << " hidden " << c.hidden);
    mw->game.hotkeysOn = c.master;
    mw->game.keyEditing = c.editing;
    mw->game.pauseButtonEnabled = c.pauseEnabled;
    mw->game.hideButtonEnabled = c.hideEnabled;
    mw->game.hidden = c.hidden;
    // The controls say the opposite: the guard must not look at them.
    SetChecked(Button(mw::选择框1), !c.master);
    Enable(Button(mw::按钮_暂停游戏), !c.pauseEnabled);
    Enable(Button(mw::按钮_隐藏游戏), !c.hideEnabled);
    EXPECT_EQ(game::HotkeyAllowed(mw->game, c.action), c.allowed);
  }
  mw->game.keyEditing = false;
  mw->game.hotkeysOn = true;
  mw->game.hidden = false;
  mw->game.pauseButtonEnabled = mw->game.hideButtonEnabled = true;
  game::ShowGameControls(mw->game);
  // The controls show the state again.
  EXPECT_TRUE(IsChecked(Button(mw::选择框1)));
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_暂停游戏)));
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  EXPECT_TRUE(game::HotkeyAllowed(mw->game, HotkeyAction::RunGame));
}

TEST_F(HotkeyTest, KeyEditorSavesDistinctKeysAndRefusesEqualOnes) {
  OpenWithGameRoot();
  const int boxes[] = {mw::组合框_R, mw::组合框_P, mw::组合框_S, mw::组合框_K, mw::组合框_H};
  const int buttons[] = {mw::按钮_重启游戏, mw::按钮_暂停游戏, mw::按钮_游戏截图, mw::按钮_终止游戏,
                         mw::按钮_隐藏游戏};
  for (int b : boxes) EXPECT_FALSE(IsWindowVisible(Button(b)));

  Click(mw::按钮5);
  EXPECT_EQ(Caption(mw::按钮5), "保存");
  for (int b : boxes) EXPECT_TRUE(IsWindowVisible(Button(b)));
  for (int b : buttons) EXPECT_FALSE(IsEnabled(Button(b)));
  EXPECT_FALSE(IsEnabled(Button(mw::选择框1)));
  EXPECT_EQ(GetFocus(), Button(mw::按钮6));

  // Two boxes on F11: refused, nothing stored, still editing.
  Pick(mw::组合框_R, 10);
  Click(mw::按钮5);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "和已有快捷键冲突。");
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_EQ(prompter.messages[0].type & MB_ICONMASK, UINT(MB_ICONEXCLAMATION));
  EXPECT_EQ(Caption(mw::按钮5), "保存");
  EXPECT_EQ(Setting("HK_RunGame"), "9");
  EXPECT_TRUE(game::InKeyEditMode(mw->game));
  // The run key on F1 clashes with the click key's box.
  Pick(mw::组合框_R, 0);
  Click(mw::按钮5);
  EXPECT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(Setting("HK_RunGame"), "9");

  Pick(mw::组合框_R, 1);
  Click(mw::按钮5);
  EXPECT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(Setting("HK_RunGame"), "2");
  EXPECT_EQ(Caption(mw::按钮5), "设置");
  EXPECT_EQ(Caption(mw::按钮_重启游戏), "运行/重启游戏(F2)");
  for (int b : boxes) EXPECT_FALSE(IsWindowVisible(Button(b)));
  for (int b : buttons) EXPECT_TRUE(IsEnabled(Button(b)));
  EXPECT_TRUE(IsEnabled(Button(mw::选择框1)));
  EXPECT_EQ(GetFocus(), Button(mw::按钮6));
  // F9 is free again: its entry is inactive, F2 runs the game.
  auto active = Active();
  EXPECT_EQ(active.size(), 6u);
  EXPECT_NE(std::find(active.begin(), active.end(), std::make_pair(VkF(2), HotkeyAction::RunGame)), active.end());
  for (const auto& e : mw->game.hotkeys.Entries()) {
    if (e.keyCode == VkF(9)) EXPECT_EQ(e.id, 0);
  }
}

// Saving enables the action buttons again, but a paused game must keep its hide button disabled. A
// save that simply enabled them all would fail here.
TEST_F(HotkeyTest, LeavingTheEditorKeepsPauseAndHideExcludingEachOther) {
  OpenWithGameRoot();
  StartGame();
  // Runs the status timer's step now, so the window knows of the game before the pause button is
  // clicked.
  Poll();
  Click(mw::按钮_暂停游戏);
  ASSERT_TRUE(mw->game.paused);
  // The first click enters the editor and the second saves the unchanged keys, which is no
  // conflict.
  Click(mw::按钮5);
  Click(mw::按钮5);
  EXPECT_EQ(Caption(mw::按钮5), "设置");
  EXPECT_TRUE(IsEnabled(Button(mw::按钮_暂停游戏)));
  EXPECT_FALSE(IsEnabled(Button(mw::按钮_隐藏游戏)));
  Click(mw::按钮_暂停游戏);
  // Pausing stops the heartbeat, so a rising count proves that the second click on pause resumed
  // the game.
  EXPECT_TRUE(Beating());
}

TEST_F(HotkeyTest, ClickKeyBoxRefusesAKeyInUseAndRebindsOtherwise) {
  OpenWithGameRoot();
  // The run key, and the screenshot key too.
  for (int index : {8, 3}) {
    SCOPED_TRACE(index);
    prompter.messages.clear();
    Pick(mw::组合框_C, index);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "和已有快捷键冲突。");
    EXPECT_EQ(prompter.messages[0].title, "错误");
    // The key editor shows the same text with an exclamation icon; this box shows it without one.
    EXPECT_EQ(prompter.messages[0].type & MB_ICONMASK, 0u);
    // The refused choice is undone in the box as well, so it shows F1 again, matching the stored
    // "1".
    EXPECT_EQ(Selected(mw::组合框_C), 0);
    EXPECT_EQ(Setting("HK_Click"), "1");
  }

  prompter.messages.clear();
  Pick(mw::组合框_C, 2);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(Setting("HK_Click"), "3");
  EXPECT_EQ(GetFocus(), Button(mw::按钮6));
  // The new click entry stands last, after the screenshot key, although at start-up the click key
  // comes before it: rebinding adds an entry at the end.
  std::vector<std::pair<int, HotkeyAction>> want = {
      {VkF(9), HotkeyAction::RunGame},  {VkF(11), HotkeyAction::PauseGame},
      {VkF(12), HotkeyAction::KillGame}, {VkF(10), HotkeyAction::HideGame},
      {VkF(4), HotkeyAction::Screenshot}, {VkF(3), HotkeyAction::Click}};
  EXPECT_EQ(Active(), want);
}

TEST_F(HotkeyTest, MasterSwitchSetsTheCaptionsAndTheSetting) {
  OpenWithGameRoot();
  struct Caps {
    int button;
    const char* plain;
    const char* withKey;
  };
  const Caps caps[] = {
      {mw::按钮_重启游戏, "运行/重启游戏", "运行/重启游戏(F9)"},
      {mw::按钮_暂停游戏, "暂停游戏", "暂停游戏(F11)"},
      {mw::按钮_终止游戏, "强制关闭游戏", "强制关闭游戏(F12)"},
      {mw::按钮_隐藏游戏, "隐藏游戏", "隐藏游戏(F10)"},
      {mw::按钮_游戏截图, "游戏截图", "游戏截图(F4)"},
  };
  // The switch starts on, so the first click turns it off and the second turns it on again. The
  // order of these values must match that.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on);
    Click(mw::选择框1);
    EXPECT_EQ(IsChecked(Button(mw::选择框1)), on);
    EXPECT_EQ(Setting("HotKey"), on ? "true" : "false");
    for (const auto& c : caps) EXPECT_EQ(Caption(c.button), on ? c.withKey : c.plain);
  }
}

// Presses through the system's keyboard, seen by the poller like any key.
TEST_F(HotkeyTest, APressFiresOnceOnTheWayDownAndNeverUnderAModifier) {
  OpenWithGameRoot();
  struct Step {
    // A key code of 0 presses nothing; the step only lets more time pass with the keys as they
    // are.
    int vk;
    bool down;
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
    size_t starts;
  };
  // In the Shift case F9 is still held when Shift is let go. That must not count as a new press,
  // because F9 went down while the modifier was held.
  const Case cases[] = {
      {"held down", {{VkF(9), true}, {0, false}, {0, false}, {VkF(9), false}}, 1},
      {"pressed twice", {{VkF(9), true}, {VkF(9), false}, {VkF(9), true}, {VkF(9), false}}, 2},
      {"under Shift, Shift let go first",
       {{VK_SHIFT, true}, {VkF(9), true}, {VK_SHIFT, false}, {0, false}, {VkF(9), false}},
       0},
      {"under Ctrl", {{VK_CONTROL, true}, {VkF(9), true}, {VkF(9), false}, {VK_CONTROL, false}}, 0},
      {"Shift after the press", {{VkF(9), true}, {VK_SHIFT, true}, {VkF(9), false}, {VK_SHIFT, false}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Under Wine on a busy machine a key event now and then never reaches the system's
    // key state: a sequence that fired nothing where it should is played once more.
    for (int attempt = 0; attempt < 3; ++attempt) {
      // Each attempt counts from zero, so starts of an earlier attempt are never added to a later
      // one.
      started.clear();
      for (const Step& s : c.steps) {
        if (s.vk) Key(s.vk, s.down);
        WaitPumping(150);  // many poller ticks, and time for a restart to finish
      }
      // Any restart started has long reached the program starter.
      WaitPumping(300);
      // Only a sequence that started nothing is repeated. A wrong count above zero is kept and
      // fails, and a case that expects no start is played once.
      if (!started.empty() || c.starts == 0) break;
    }
    EXPECT_EQ(started.size(), c.starts);
    for (const auto& exe : started) EXPECT_EQ(exe, game::LauncherPath(root));
  }
}

// A prompter that runs something while its first box is open, as a key the poller sees
// from inside the box's own message loop.
class PressingPrompter : public ScriptedPrompter {
 public:
  std::function<void()> duringFirst;
  int Message(const std::string& text, const std::string& title, UINT type) override {
    if (messages.empty() && duringFirst) duringFirst();
    return ScriptedPrompter::Message(text, title, type);
  }
};

TEST_F(HotkeyTest, ASecondRunKeyDuringTheGameRootQuestionStartsNothing) {
  OpenMain();
  ASSERT_EQ(mw->game.gameRoot, "");
  PressingPrompter pressing;
  pressing.answers = {IDOK};
  pressing.folders = {root};
  pressing.duringFirst = [&] { game::RunHotkeyAction(mw->game, HotkeyAction::RunGame); };
  SetPrompter(&pressing);
  game::RunHotkeyAction(mw->game, HotkeyAction::RunGame);
  ASSERT_TRUE(PumpUntilWorkDone());
  SetPrompter(&prompter);
  EXPECT_EQ(pressing.messages.size(), 2u) << "the question and its answer, once";
  EXPECT_EQ(started, std::vector<std::string>{game::LauncherPath(root)});
  EXPECT_FALSE(mw->game.restarting);
}

// Two quick presses while the first one's worker ends the game and starts the launcher:
// one game is started and none that is being started is ended.
TEST_F(HotkeyTest, TwoQuickRunKeysStartOneGame) {
  OpenWithGameRoot();
  DWORD running = StartGame();
  game::RunHotkeyAction(mw->game, HotkeyAction::RunGame);
  EXPECT_TRUE(mw->game.restarting);
  game::RunHotkeyAction(mw->game, HotkeyAction::RunGame);
  ASSERT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(started, std::vector<std::string>{game::LauncherPath(root)});
  EXPECT_TRUE(Ends(running));
  EXPECT_FALSE(mw->game.restarting);
  // Once it is over, the key works again.
  game::RunHotkeyAction(mw->game, HotkeyAction::RunGame);
  ASSERT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(started.size(), 2u);
}

// A worker's continuation runs on the UI thread, and never once its window is gone.
TEST_F(HotkeyTest, ContinuationsRunOnTheUiThreadAndAreDroppedWithTheWindow) {
  OpenMain();
  const DWORD ui = GetCurrentThreadId();
  DWORD jobThread = 0, doneThread = 0;
  ASSERT_TRUE(RunOnWorker([&] { jobThread = GetCurrentThreadId(); }, [&] { doneThread = GetCurrentThreadId(); }));
  ASSERT_TRUE(PumpUntilWorkDone());
  EXPECT_NE(jobThread, ui);
  EXPECT_EQ(doneThread, ui);

  // A job still running when the window closes: its continuation is dropped, and so is
  // what was queued before the window went.
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  bool ran = false, queuedRan = false;
  ASSERT_TRUE(RunOnWorker([release] { WaitForSingleObject(release, kPatienceMs); }, [&] { ran = true; }));
  ASSERT_TRUE(PostToUi([&] { queuedRan = true; }));
  CloseMain();
  EXPECT_FALSE(PostToUi([&] { queuedRan = true; }));
  // Nor does a new window run what belonged to the old one.
  OpenMain();
  SetEvent(release);
  EXPECT_TRUE(PumpUntilWorkDone());
  CloseHandle(release);
  EXPECT_FALSE(ran);
  EXPECT_FALSE(queuedRan);
}

TEST_F(HotkeyTest, ExitGuardResumesAndShowsAHiddenGame) {
  OpenWithGameRoot();
  DWORD pid = StartGame();
  Poll();
  HWND game = VisibleWindowOf(pid);
  ASSERT_NE(game, nullptr);
  game::HideToggle(mw->game);
  EXPECT_TRUE(PumpUntilWorkDone());
  ASSERT_TRUE(Frozen());
  ASSERT_FALSE(IsWindowVisible(game));

  game::RunExitGuard();  // what a crash runs
  EXPECT_TRUE(Beating());
  EXPECT_TRUE(Eventually([&] { return IsWindowVisible(game) != 0; }));
}

}  // namespace
}  // namespace lk::test
