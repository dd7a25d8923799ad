// Backups that are whole: copies wait for the game to stop writing and run on the
// worker while the window answers, a timed backup of an unchanged save makes none, a
// failing timed backup says so once, and a restore first keeps the save no backup holds.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "backup_fixture.h"
#include "base/settings.h"
#include "base/uitask.h"

namespace lk::test {
namespace {

namespace set = settings;

class WholeTest : public BackupTest {
 protected:
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }
  std::vector<std::string> Backups() {
    std::vector<std::string> out;
    for (auto& c : Children(Parent()))
      if (c != "save") out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
  }
  void TimedOn() {
    SetText(mw->Ctl(mw::编辑框1), "1");
    Click(mw::按钮_定时备份);
    ASSERT_TRUE(mw->saves.backup.timedOn);
  }
  void TicksToNextBackup() {
    EndCooldown();
    HWND bar = mw->Ctl(mw::进度条1);
    while (SendMessageW(bar, PBM_GETPOS, 0, 0) < SendMessageW(bar, PBM_GETRANGE, FALSE, 0) - 1) Tick(kTimedBackup);
    Tick(kTimedBackup);
  }
};

// A writer that keeps changing a file of the save until stopped, as a game saving
// (and saving again) does.
class BusyWriter {
 public:
  BusyWriter(std::string path, DWORD everyMs) : path_(std::move(path)) {
    t_ = std::thread([this, everyMs] {
      for (int n = 0; !stop_; ++n) {
        WriteFile(path_, "day " + std::to_string(n));
        Sleep(everyMs);
      }
    });
  }
  ~BusyWriter() {
    stop_ = true;
    t_.join();
  }

 private:
  std::string path_;
  std::atomic<bool> stop_{false};
  std::thread t_;
};

TEST_F(WholeTest, ASaveThatNeverSettlesIsNotBackedUp) {
  MakeTree(Save(), SampleSave("v"));
  OpenWith(Parent());
  saves::SetCopyTimingForTests({400, 1500});
  {
    BusyWriter writer(Save() + "\\survival_1", 100);
    At(9, 0, 0);
    Click(mw::按钮_备份);
  }
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "备份失败。\r\n游戏正在写入存档，请稍后再试。");
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(Backups().empty()) << Backups()[0];  // no copy under a temporary name either

  // Once the game has finished, the same press makes the backup.
  EndCooldown();
  At(9, 0, 1);
  Click(mw::按钮_备份);
  EXPECT_EQ(prompter.messages.size(), 1u) << prompter.LastText();
  EXPECT_EQ(ReadTree(Parent() + "2013@5@23  9@0@1"), ReadTree(Save()));
}

// The timed backup meets the game saving for longer than the bound: no box, and the next
// tick tries again.
TEST_F(WholeTest, ATimedBackupOfASaveBeingWrittenTriesAgainAtTheNextTick) {
  MakeTree(Save(), SampleSave("v"));
  OpenWith(Parent());
  TimedOn();
  saves::SetCopyTimingForTests({400, 1200});
  {
    BusyWriter writer(Save() + "\\survival_1", 100);
    At(9, 0, 0);
    TicksToNextBackup();
  }
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  EXPECT_TRUE(Entries().empty());
  HWND bar = mw->Ctl(mw::进度条1);
  EXPECT_EQ(SendMessageW(bar, PBM_GETPOS, 0, 0), SendMessageW(bar, PBM_GETRANGE, FALSE, 0) - 1);
  EndCooldown();
  At(9, 0, 3);
  Tick(kTimedBackup);
  EXPECT_EQ(Entries(), std::vector<std::string>{"2013/5/23  9:0:3 [A]"});
  EXPECT_TRUE(Backups() == std::vector<std::string>{"2013@5@23  9@0@3 [A]"});
}

// A file changed while it is copied: the copy is made again, and what is listed is the
// save as it was after the change.
TEST_F(WholeTest, ASaveChangedDuringTheCopyIsCopiedAgain) {
  MakeTree(Save(), SampleSave("v"));
  OpenWith(Parent());
  int copies = 0;
  saves::SetSaveCopyHookForTests([&](const std::string& file) {
    if (file.ends_with("\\profile") && copies++ == 0) WriteFile(Save() + "\\survival_1", "the game saved meanwhile");
  });
  At(9, 0, 0);
  Click(mw::按钮_备份);
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  EXPECT_EQ(copies, 2);
  EXPECT_EQ(ReadFile(Parent() + "2013@5@23  9@0@0\\survival_1"), "the game saved meanwhile");
  EXPECT_EQ(ReadTree(Parent() + "2013@5@23  9@0@0"), ReadTree(Save()));
}

// While a copy runs the window answers: another backup, a restore or a delete press
// does nothing, and a copy taking longer than a second shows how far it is.
TEST_F(WholeTest, TheWindowAnswersWhileACopyRuns) {
  MakeTree(Save(), SampleSave("v"));
  MakeTree(Parent() + "2013@1@1  1@1@1", SampleSave("old"));
  OpenWith(Parent());
  SetProtection(false);
  HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  saves::SetSaveCopyHookForTests([&](const std::string&) { WaitForSingleObject(release, 20000); });
  At(9, 0, 0);
  RunCommand(*mw, mw::按钮_备份);  // returns at once: the copy runs on the worker
  ASSERT_TRUE(saves::CopyRunning(mw->saves));
  RunTimer(*mw, kBackupCooldown);
  At(9, 0, 5);
  RunCommand(*mw, mw::按钮_备份);
  Select({IndexOf("2013/1/1  1:1:1")});
  RunCommand(*mw, mw::按钮_读取);
  RunCommand(*mw, mw::按钮_删除);
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  // The save-status label shows the copy at work once it has taken a second.
  HWND label = mw->Ctl(mw::标签1);
  EXPECT_TRUE(PumpUntil([&] { return GetText(label).starts_with("备份中"); }, 10000)) << GetText(label);
  EXPECT_TRUE(GetText(label).ends_with("%"));
  SetEvent(release);
  WaitIdle();
  CloseHandle(release);
  EXPECT_EQ(GetText(label), "获取成功");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/1/1  1:1:1", "2013/5/23  9:0:0"}));
  EXPECT_EQ(Backups(), (std::vector<std::string>{"2013@1@1  1@1@1", "2013@5@23  9@0@0"}));
  EXPECT_EQ(ReadTree(Save()), ReadTree(Parent() + "2013@5@23  9@0@0"));
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
}

TEST_F(WholeTest, AWorkerThatCannotStartChangesNothing) {
  MakeTree(Save(), SampleSave("v"));
  MakeTree(Parent() + "2013@1@1  1@1@1", SampleSave("old"));
  OpenWith(Parent());
  SetProtection(false);
  FailWorkerStartsForTests(true);
  At(9, 0, 0);
  Click(mw::按钮_备份);
  Select({0});
  Click(mw::按钮_读取);
  Click(mw::按钮_删除);
  FailWorkerStartsForTests(false);
  ASSERT_EQ(prompter.messages.size(), 3u);
  EXPECT_TRUE(prompter.messages[0].text.starts_with("备份失败。\r\n"));
  EXPECT_TRUE(prompter.messages[1].text.starts_with("读取失败。\r\n"));
  EXPECT_TRUE(prompter.messages[2].text.starts_with("删除失败。\r\n"));
  EXPECT_EQ(Backups(), std::vector<std::string>{"2013@1@1  1@1@1"});
  EXPECT_EQ(ReadTree(Save()), [] {
    TempDir d("want");
    MakeTree(d.path(), SampleSave("v"));
    return ReadTree(d.path());
  }());
  EXPECT_FALSE(mw->TimerRunning(kBackupCooldown));
}

// The timed backup of a save that the newest backup holds byte for byte makes no
// folder and prunes nothing; the button always makes one.
TEST_F(WholeTest, NoIdenticalAutomaticBackups) {
  MakeTree(Save(), SampleSave("v"));
  const char* old[] = {"2013@1@1  1@0@0 [A]", "2013@1@1  2@0@0 [A]"};
  for (const char* f : old) MakeTree(Parent() + f, {{"x", f}});
  set::PrepareDataFolder();
  SetSetting("owMode", "1");
  SetSetting("owMAX", "2");
  OpenWith(Parent());
  TimedOn();
  At(9, 0, 0);
  TicksToNextBackup();  // differs from the newest: made, and the oldest goes
  EXPECT_EQ(Backups(), (std::vector<std::string>{"2013@1@1  2@0@0 [A]", "2013@5@23  9@0@0 [A]"}));
  At(9, 1, 0);
  TicksToNextBackup();  // the same again: nothing
  EXPECT_EQ(Backups(), (std::vector<std::string>{"2013@1@1  2@0@0 [A]", "2013@5@23  9@0@0 [A]"}));
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_FALSE(GetText(mw->Ctl(mw::标签1)).starts_with("备份中"));
  // The countdown starts again.
  EXPECT_EQ(SendMessageW(mw->Ctl(mw::进度条1), PBM_GETPOS, 0, 0), 0);

  // Same names and sizes but other bytes: a new backup.
  std::string p = ReadFile(Save() + "\\profile");
  p.back() ^= 1;
  WriteFile(Save() + "\\profile", p);
  At(9, 2, 0);
  TicksToNextBackup();
  EXPECT_EQ(Backups(), (std::vector<std::string>{"2013@5@23  9@0@0 [A]", "2013@5@23  9@2@0 [A]"}));

  // The button backs up what the newest backup holds too.
  EndCooldown();
  At(9, 3, 0);
  Click(mw::按钮_备份);
  EXPECT_EQ(IndexOf("2013/5/23  9:3:0"), 1 + IndexOf("2013/5/23  9:2:0 [A]"));
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
}

// A file held open by another program makes every timed backup fail: the player, away,
// finds one box, not one per interval; the next success ends the episode, and a later
// failure says so again.
TEST_F(WholeTest, AFailingTimedBackupSaysSoOnce) {
  MakeTree(Save(), SampleSave("v"));
  OpenWith(Parent());
  TimedOn();
  auto held = std::make_unique<HeldOpen>(Save() + "\\survival_1");
  ASSERT_TRUE(held->ok());
  int shownWhileOpen = -1;
  prompter.whileShown = [&] {
    prompter.whileShown = nullptr;
    // The box is open: more intervals pass, each failing.
    for (int i = 1; i <= 3; ++i) {
      At(10, i, 0);
      TicksToNextBackup();
    }
    shownWhileOpen = (int)prompter.messages.size();
  };
  At(10, 0, 0);
  TicksToNextBackup();
  EXPECT_EQ(shownWhileOpen, 1);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "备份失败。");
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_TRUE(mw->saves.backup.timedOn) << "the timed backup keeps trying";
  EXPECT_TRUE(Entries().empty());

  held.reset();
  At(10, 5, 0);
  TicksToNextBackup();
  EXPECT_EQ(Entries(), std::vector<std::string>{"2013/5/23  10:5:0 [A]"});
  EXPECT_EQ(prompter.messages.size(), 1u);
}

// Restoring a save no backup holds keeps it as a backup of its own first, listed as any
// other; restoring again, or a save the newest backup holds, makes none.
TEST_F(WholeTest, EveryRestoreCanBeUndone) {
  MakeTree(Save(), SampleSave("played on"));
  MakeTree(Parent() + "2013@5@1  8@0@0", SampleSave("older"));
  MakeTree(Parent() + "2013@5@2  8@0@0", SampleSave("newer"));
  OpenWith(Parent());
  SetProtection(false);
  At(12, 0, 0);
  Select({IndexOf("2013/5/1  8:0:0")});
  Click(mw::按钮_读取);
  EXPECT_EQ(prompter.LastText(), "读取成功。");
  Tree kept = ReadTree(Parent() + "2013@5@23  12@0@0");
  TempDir want("want");
  MakeTree(want.path(), SampleSave("played on"));
  EXPECT_EQ(kept, ReadTree(want.path()));
  EXPECT_EQ(Entries().back(), "2013/5/23  12:0:0");
  EXPECT_EQ(ReadTree(Save()), ReadTree(Parent() + "2013@5@1  8@0@0"));

  // The wrong one: the save is the backup restored last, so nothing more is kept.
  At(12, 0, 30);
  Select({IndexOf("2013/5/2  8:0:0")});
  Click(mw::按钮_读取);
  EXPECT_EQ(ReadTree(Save()), ReadTree(Parent() + "2013@5@2  8@0@0"));
  // And back to what was played: the save is the backup restored last, kept already.
  At(12, 1, 0);
  Select({IndexOf("2013/5/23  12:0:0")});
  Click(mw::按钮_读取);
  EXPECT_EQ(ReadTree(Save()), ReadTree(want.path()));
  EXPECT_EQ(Backups(), (std::vector<std::string>{"2013@5@1  8@0@0", "2013@5@2  8@0@0", "2013@5@23  12@0@0"}));
  EXPECT_EQ(prompter.messages.size(), 3u);
}

}  // namespace
}  // namespace lk::test
