// The timed backup, its minutes box, overwrite mode and the backup limit dialog.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "backup_fixture.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/winbuild.h"
#include "saves/limit_dialog.h"

namespace lk::test {
namespace {

namespace set = settings;

class TimedTest : public BackupTest {
 protected:
  void TearDown() override {
    SetCurrentDirection(kConvNone);
    BackupTest::TearDown();
  }
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }
  void OpenWithSave() {
    MakeTree(Save(), SampleSave("v"));
    OpenWith(Parent());
  }
  void SetMinutes(const std::string& text) { SetText(mw->Ctl(mw::编辑框1), text); }
  int Position() { return (int)SendMessageW(mw->Ctl(mw::进度条1), PBM_GETPOS, 0, 0); }
  int Maximum() { return (int)SendMessageW(mw->Ctl(mw::进度条1), PBM_GETRANGE, FALSE, 0); }
  bool MenuEnabled(int id) { return !(GetMenuState(mw->menuBar, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)); }
  // Runs timer 3 until the next automatic backup is due, with the cooldown over.
  void TicksToNextBackup() {
    EndCooldown();
    while (Position() < Maximum() - 1) Tick(kTimedBackup);
    Tick(kTimedBackup);
  }
  // A timed backup of a save the newest backup holds makes none: the game saves anew.
  void Touch(const std::string& tag) { WriteFile(Save() + "\\profile", "profile " + tag); }
  std::vector<std::string> Automatic() {
    std::vector<std::string> out;
    for (auto& e : Entries())
      if (e.back() == ']') out.push_back(e);
    return out;
  }
};

TEST_F(TimedTest, SwitchOnAndOff) {
  OpenWithSave();
  EXPECT_EQ(GetText(mw->Ctl(mw::编辑框1)), "10");
  Click(mw::按钮_定时备份);
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:开");
  EXPECT_FALSE(IsEnabled(mw->Ctl(mw::编辑框1)));
  EXPECT_FALSE(IsEnabled(mw->Ctl(mw::按钮1)));
  EXPECT_EQ(Maximum(), 1200);
  EXPECT_EQ(mw->timerInterval[kTimedBackup], 500u);
  Tick(kTimedBackup);
  Tick(kTimedBackup);
  EXPECT_EQ(Position(), 2);
  Click(mw::按钮_定时备份);
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:关");
  EXPECT_TRUE(IsEnabled(mw->Ctl(mw::编辑框1)));
  EXPECT_TRUE(IsEnabled(mw->Ctl(mw::按钮1)));
  EXPECT_FALSE(mw->TimerRunning(kTimedBackup));
  EXPECT_EQ(Position(), 0);
  EXPECT_TRUE(prompter.messages.empty());
}

// The count lives with the timed backup: the bar only shows it, so whatever is done to the
// bar, the backup comes after exactly the minutes' ticks.
TEST_F(TimedTest, TheBarShowsTheCountWithoutKeepingIt) {
  OpenWithSave();
  SetMinutes("1");
  Click(mw::按钮_定时备份);
  EndCooldown();
  size_t before = Automatic().size();
  for (int i = 1; i < 120; ++i) {
    Tick(kTimedBackup);
    if (i == 60) SendMessageW(mw->Ctl(mw::进度条1), PBM_SETPOS, 119, 0);  // the bar moved by hand
    if (i == 61) {
      EXPECT_EQ(Position(), 61) << "the bar shows the count again";
    }
  }
  EXPECT_EQ(Automatic().size(), before) << "a backup before the minute was up";
  Tick(kTimedBackup);
  EXPECT_EQ(Automatic().size(), before + 1);
  EXPECT_EQ(Position(), 0);
}

TEST_F(TimedTest, TraditionalInterfaceUsesTraditionalStateCharacters) {
  OpenWithSave();
  SetTraditionalInterface(true);
  SetCurrentDirection(kConvToTraditional);
  Click(mw::按钮_定时备份);
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:開");
  Click(mw::按钮_定时备份);
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:關");
  Click(mw::按钮_定时备份);  // "關" reads as off too
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:開");
  EXPECT_TRUE(mw->TimerRunning(kTimedBackup));

  // The restore button's idle caption is recognised in traditional characters as well.
  SetText(mw->Ctl(mw::按钮_读取), ConvertText("读取选中备份", kConvToTraditional));
  MakeTree(Parent() + "2013@5@23  9@5@7", SampleSave("b"));
  PointAt(Parent());
  Select({0});
  Click(mw::按钮_读取);
  EXPECT_EQ(Caption(mw::按钮_读取), ConvertText("确定读取?(3)", kConvToTraditional));
  EXPECT_NE(ReadTree(Save()), ReadTree(Parent() + "2013@5@23  9@5@7"));  // armed, not restored
}

// The save-folder check comes first, whichever way the switch goes.
TEST_F(TimedTest, NoSaveFolderIsRefusedBothWays) {
  CreateDir(Parent());
  OpenWith(Parent());
  Click(mw::按钮_定时备份);
  EXPECT_EQ(prompter.LastText(), "您还没有游戏进度。");
  EXPECT_EQ(prompter.messages.back().title, "错误");
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:关");
  EXPECT_FALSE(mw->TimerRunning(kTimedBackup));

  MakeTree(Save(), SampleSave("v"));
  Click(mw::按钮_定时备份);
  RemoveTree(Save());
  prompter.messages.clear();
  Click(mw::按钮_定时备份);
  EXPECT_EQ(prompter.LastText(), "您还没有游戏进度。");
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:开");
  EXPECT_TRUE(mw->TimerRunning(kTimedBackup));

  // An automatic backup that finds no save says so, and the timer keeps running.
  prompter.messages.clear();
  TicksToNextBackup();
  EXPECT_EQ(prompter.LastText(), "您还没有游戏进度。");
  EXPECT_TRUE(mw->TimerRunning(kTimedBackup));
  EXPECT_TRUE(Entries().empty());
}

TEST_F(TimedTest, EveryIntervalMakesAnAutomaticBackup) {
  OpenWithSave();
  SetMinutes("1");
  Click(mw::按钮_定时备份);
  ASSERT_EQ(Maximum(), 120);
  At(9, 0, 0);
  for (int i = 0; i < 119; ++i) Tick(kTimedBackup);
  EXPECT_EQ(Position(), 119);
  EXPECT_TRUE(Entries().empty());
  Tick(kTimedBackup);
  EXPECT_EQ(Position(), 0);
  EXPECT_EQ(Entries(), std::vector<std::string>{"2013/5/23  9:0:0 [A]"});
  EXPECT_EQ(ReadTree(Parent() + "2013@5@23  9@0@0 [A]"), ReadTree(Save()));

  At(9, 1, 0);
  Touch("9:1");
  TicksToNextBackup();
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/5/23  9:0:0 [A]", "2013/5/23  9:1:0 [A]"}));
  EXPECT_TRUE(prompter.messages.empty());
}

// Limit 2 with three automatic backups on disk: each new one removes the first
// automatic backup of the list, so the number stays where it was; manual backups
// are never counted or removed.
TEST_F(TimedTest, OverwriteModePrunesTheFirstListedAutomaticBackup) {
  const char* onDisk[] = {"2013@1@1  1@0@0", "2013@1@1  2@0@0 [A]", "2013@1@1  3@0@0 [A]",
                          "2013@1@1  4@0@0 [A]"};
  MakeTree(Save(), SampleSave("v"));
  for (const char* f : onDisk) MakeTree(Parent() + f, {{"x", f}});
  set::PrepareDataFolder();
  SetSetting("owMode", "1");
  SetSetting("owMAX", "2");
  OpenWith(Parent());
  ASSERT_TRUE(mw->MenuChecked(mi::覆盖模式));
  ASSERT_EQ(mw->saves.backup.overwriteLimit, 2);
  SetMinutes("1");
  Click(mw::按钮_定时备份);

  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    auto before = Automatic();
    ASSERT_EQ(before.size(), 3u);
    std::string first = before[0];
    At(9, round, 0);
    Touch(std::to_string(round));
    TicksToNextBackup();
    EXPECT_EQ(Automatic().size(), 3u);
    EXPECT_EQ(IndexOf(first), -1);
    EXPECT_FALSE(IsDir(Parent() + saves::FolderNameOf(first)));
    EXPECT_EQ(Automatic().back(), "2013/5/23  9:" + std::to_string(round) + ":0 [A]");
  }
  // A backup from the button while the timed backup runs prunes as well; manual
  // backups are neither counted nor removed, so the second one removes nothing.
  auto autos = Automatic();
  for (int s = 0; s < 2; ++s) {
    EndCooldown();
    At(10, 0, s);
    Touch("10:0:" + std::to_string(s));
    Click(mw::按钮_备份);
  }
  EXPECT_EQ(Automatic(), (std::vector<std::string>{autos[1], autos[2]}));
  for (const char* manual : {"2013/1/1  1:0:0", "2013/5/23  10:0:0", "2013/5/23  10:0:1"})
    EXPECT_NE(IndexOf(manual), -1) << manual;
  EXPECT_TRUE(IsDir(Parent() + "2013@1@1  1@0@0"));
  EXPECT_TRUE(prompter.messages.empty());
}

TEST_F(TimedTest, OverwriteModeNeedsTheTimedBackupOn) {
  OpenWithSave();
  RunCommand(*mw, mi::覆盖模式);
  mw->saves.backup.overwriteLimit = 0;
  At(9, 0, 0);
  BackUpNow(true);
  EndCooldown();
  At(9, 0, 1);
  Click(mw::按钮_备份);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/5/23  9:0:0 [A]", "2013/5/23  9:0:1"}));

  // Limit 0 with the timed backup on: the automatic backup just made goes again, and so
  // does the one that was there.
  Click(mw::按钮_定时备份);
  EndCooldown();
  At(9, 0, 2);
  Touch("9:0:2");
  BackUpNow(true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/5/23  9:0:1", "2013/5/23  9:0:2 [A]"}));
  EndCooldown();
  At(9, 0, 3);
  Touch("9:0:3");
  BackUpNow(true);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/5/23  9:0:1", "2013/5/23  9:0:3 [A]"}));
  EXPECT_FALSE(IsDir(Parent() + "2013@5@23  9@0@2 [A]"));
}

TEST_F(TimedTest, MinutesBoxStoresItsTextAndGatesTheSwitch) {
  OpenWithSave();
  struct {
    const char* text;
    bool enabled;
    const char* stored;
  } cases[] = {
      {"15", true, "15"}, {"", false, "15"}, {"0", false, "0"}, {"abc", false, "abc"}, {"3", true, "3"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.text);
    SetMinutes(c.text);
    EXPECT_EQ(IsEnabled(mw->Ctl(mw::按钮_定时备份)), c.enabled);
    EXPECT_EQ(Setting("TimeRemaining"), c.stored);
  }
  Click(mw::按钮_定时备份);
  EXPECT_EQ(Maximum(), 360);
}

TEST_F(TimedTest, MinutesAndOverwriteSettingsAtStart) {
  struct {
    const char* minutes;  // nullptr: missing
    const char* box;
    bool enabled;
  } cases[] = {{nullptr, "10", true}, {"25", "25", true}, {"", "10", true}};  // stored empty reads as missing
  for (auto& c : cases) {
    SCOPED_TRACE(c.minutes ? c.minutes : "missing");
    set::PrepareDataFolder();
    if (c.minutes)
      SetSetting("TimeRemaining", c.minutes);
    else
      set::Del("TimeRemaining");
    OpenMain();
    // Putting the value into the box does not store it: the file says what it said.
    std::string file = ReadFile(set::File());
    if (c.minutes)
      EXPECT_NE(file.find(std::string("TimeRemaining=") + c.minutes + "\r\n"), std::string::npos);
    else
      EXPECT_EQ(file.find("TimeRemaining"), std::string::npos);
    EXPECT_EQ(GetText(mw->Ctl(mw::编辑框1)), c.box);
    EXPECT_EQ(IsEnabled(mw->Ctl(mw::按钮_定时备份)), c.enabled);
    EXPECT_FALSE(mw->MenuChecked(mi::覆盖模式));
    EXPECT_FALSE(MenuEnabled(mi::排除条件设置));
    EXPECT_EQ(mw->saves.backup.overwriteLimit, 4);
    CloseMain();
  }
  SetSetting("owMode", "1");
  SetSetting("owMAX", "7");
  OpenMain();
  EXPECT_TRUE(mw->MenuChecked(mi::覆盖模式));
  EXPECT_TRUE(MenuEnabled(mi::排除条件设置));
  EXPECT_EQ(mw->saves.backup.overwriteLimit, 7);
  RunCommand(*mw, mi::覆盖模式);
  EXPECT_EQ(Setting("owMode"), "0");
  EXPECT_FALSE(mw->MenuChecked(mi::覆盖模式));
  EXPECT_FALSE(MenuEnabled(mi::排除条件设置));
  RunCommand(*mw, mi::覆盖模式);
  EXPECT_EQ(Setting("owMode"), "1");
  EXPECT_TRUE(MenuEnabled(mi::排除条件设置));
}

HWND Box(HWND d) { return GetDlgItem(d, ld::编辑框1); }
void Press(HWND d, int id) { SendMessageW(d, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)GetDlgItem(d, id)); }

class LimitDialogTest : public BackupTest {};

TEST_F(LimitDialogTest, ProposesTheStoredLimitAndStoresOnlyOnConfirm) {
  OpenMain();
  HWND d = saves::CreateLimitDialog(mw->saves);
  ASSERT_TRUE(d);
  EXPECT_EQ(GetText(GetDlgItem(d, ld::标签1)), "请设置可保留存档的最少数目");
  EXPECT_EQ(GetText(Box(d)), "4");  // nothing stored yet
  DWORD sel = (DWORD)SendMessageW(Box(d), EM_GETSEL, 0, 0);
  EXPECT_EQ(LOWORD(sel), 1);  // caret after the last character
  EXPECT_EQ(HIWORD(sel), 1);
  SetText(Box(d), "");
  Press(d, ld::按钮1);
  EXPECT_EQ(prompter.LastText(), "请填点什么。");
  EXPECT_EQ(prompter.messages.back().title, "");
  ASSERT_TRUE(IsWindow(d));
  SetText(Box(d), "7");
  Press(d, ld::按钮2);
  EXPECT_FALSE(IsWindow(d));
  EXPECT_EQ(Setting("owMAX"), "");
  EXPECT_EQ(mw->saves.backup.overwriteLimit, 4);

  d = saves::CreateLimitDialog(mw->saves);
  SetText(Box(d), "7");
  Press(d, ld::按钮1);
  EXPECT_FALSE(IsWindow(d));
  EXPECT_EQ(Setting("owMAX"), "7");
  EXPECT_EQ(mw->saves.backup.overwriteLimit, 7);
  d = saves::CreateLimitDialog(mw->saves);
  EXPECT_EQ(GetText(Box(d)), "7");
  DestroyWindow(d);
}

// The menu item opens the dialog modally: the main window is disabled until it closes.
TEST_F(LimitDialogTest, MenuRunsTheDialogModally) {
  OpenMain();
  RunCommand(*mw, mi::覆盖模式);
  static HWND main;
  static bool mainWasDisabled;
  main = mw->hwnd;
  mainWasDisabled = false;
  UINT_PTR timer = SetTimer(nullptr, 0, 20, [](HWND, UINT, UINT_PTR id, DWORD) {
    HWND d = nullptr;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND h, LPARAM lp) {
          wchar_t cls[64] = {};
          GetClassNameW(h, cls, 64);
          if (lstrcmpW(cls, kLimitDialogClass) != 0) return TRUE;
          *(HWND*)lp = h;
          return FALSE;
        },
        (LPARAM)&d);
    if (!d) return;
    KillTimer(nullptr, id);
    mainWasDisabled = !IsWindowEnabled(main);
    SetText(Box(d), "9");
    Press(d, ld::按钮1);
  });
  RunCommand(*mw, mi::排除条件设置);
  KillTimer(nullptr, timer);
  EXPECT_TRUE(mainWasDisabled);
  EXPECT_TRUE(IsWindowEnabled(mw->hwnd));
  EXPECT_EQ(Setting("owMAX"), "9");
  EXPECT_EQ(mw->saves.backup.overwriteLimit, 9);
}

// Names carry no leading zeros, so neither name order nor the listing order is the order
// in which backups were made: pruning takes the oldest by the time in the name.
TEST_F(TimedTest, OverwriteModePrunesTheOldestByTheTimeInItsName) {
  const char* onDisk[] = {"2026@12@14  10@0@0 [A]", "2026@12@14  9@0@0 [A]", "2026@10@1  0@0@0 [A]",
                          "2026@2@1  0@0@0 [A]"};
  MakeTree(Save(), SampleSave("v"));
  for (const char* f : onDisk) MakeTree(Parent() + f, {{"x", f}});
  set::PrepareDataFolder();
  SetSetting("owMode", "1");
  SetSetting("owMAX", "4");
  OpenWith(Parent());
  SetMinutes("1");
  Click(mw::按钮_定时备份);
  const char* goneInTurn[] = {"2026@2@1  0@0@0 [A]", "2026@10@1  0@0@0 [A]", "2026@12@14  9@0@0 [A]"};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    SetClock({2027, 1, 1, 0, 0, round});
    Touch(std::to_string(round));
    TicksToNextBackup();
    EXPECT_EQ(Automatic().size(), 4u);
    EXPECT_FALSE(IsDir(Parent() + goneInTurn[round]));
    for (int later = round + 1; later < 3; ++later) EXPECT_TRUE(IsDir(Parent() + goneInTurn[later]));
  }
  EXPECT_TRUE(IsDir(Parent() + "2026@12@14  10@0@0 [A]"));
  EXPECT_TRUE(prompter.messages.empty());
}

}  // namespace
}  // namespace lk::test
