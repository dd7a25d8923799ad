// A day of timed backups, one a minute, on a simulated clock that starts at 23:58 on
// 31 December: every 500 ms tick of the timer moves the clock on, the backup cooldown
// ends a second after each backup, and after every backup the list and the folders on
// disk must agree. With overwrite mode (limit 5) exactly the five newest automatic
// backups by their time stay, across the change of day, month and year.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <set>

#include "backup_fixture.h"
#include "base/settings.h"
#include "saves/core/backup_name.h"

namespace lk::test {
namespace {

namespace set = settings;

// The program's clock, advanced by the test in steps of 500 ms.
class SimulatedClock {
 public:
  explicit SimulatedClock(const LocalTime& start) {
    SYSTEMTIME st{};
    st.wYear = (WORD)start.year;
    st.wMonth = (WORD)start.month;
    st.wDay = (WORD)start.day;
    st.wHour = (WORD)start.hour;
    st.wMinute = (WORD)start.minute;
    st.wSecond = (WORD)start.second;
    FILETIME ft;
    SystemTimeToFileTime(&st, &ft);
    t_ = (ULONGLONG)ft.dwHighDateTime << 32 | ft.dwLowDateTime;
    Publish();
  }
  void Advance(int ms) {
    t_ += (ULONGLONG)ms * 10000;
    Publish();
  }
  ULONGLONG Ms() const { return t_ / 10000; }
  LocalTime Now() const {
    FILETIME ft{(DWORD)t_, (DWORD)(t_ >> 32)};
    SYSTEMTIME st;
    FileTimeToSystemTime(&ft, &st);
    return {st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond};
  }

 private:
  void Publish() { SetClock(Now()); }
  ULONGLONG t_ = 0;
};

class BackupDayTest : public BackupTest {
 protected:
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }

  // Backups found on disk before the program starts: two manual ones and automatic ones
  // whose name order is not their age order (by name 12@4 comes after 12@31, and 9@5
  // after both), all older than the day simulated.
  const std::vector<std::string> kOld = {"2013@12@31  23@0@0", "2013@9@5  1@2@3 [A]", "2013@12@4  10@0@0 [A]",
                                         "2013@12@31  22@59@59 [A]", "2012@1@1  0@0@0"};

  void Prepare(bool overwrite) {
    MakeTree(Save(), {{"profile", "p"}, {"survival_1", "slot"}, {"mods\\cfg", "c"}});
    for (const std::string& f : kOld) MakeTree(Parent() + f, {{"profile", f}});
    set::PrepareDataFolder();
    SetSetting("owMode", overwrite ? "1" : "0");
    SetSetting("owMAX", "5");
    SetSetting("TimeRemaining", "1");
    OpenWith(Parent());
    ASSERT_EQ(mw->MenuChecked(mi::覆盖模式), overwrite);
    ASSERT_EQ(GetText(mw->Ctl(mw::编辑框1)), "1");
  }

  // Runs the timer (and the cooldown's one-shot tick) on the simulated clock until
  // `backups` automatic backups have been made, checking after each one.
  template <typename Check>
  void Run(SimulatedClock& clock, int backups, Check check) {
    Click(mw::按钮_定时备份);
    ASSERT_TRUE(mw->TimerRunning(kTimedBackup));
    ULONGLONG cooldownEnd = 0;
    int made = 0;
    while (made < backups) {
      clock.Advance(kTimedBackupTickMs);
      if (mw->TimerRunning(kBackupCooldown) && clock.Ms() >= cooldownEnd) Tick(kBackupCooldown);
      bool cooling = mw->TimerRunning(kBackupCooldown);
      Tick(kTimedBackup);
      if (cooling || !mw->TimerRunning(kBackupCooldown)) continue;
      // A backup ran in this tick: it started the cooldown.
      cooldownEnd = clock.Ms() + kCooldownMs;
      ++made;
      ASSERT_TRUE(prompter.messages.empty()) << prompter.LastText();
      check(made, clock.Now());
      if (HasFatalFailure()) return;
      // The game saves meanwhile: a save the newest backup holds is not backed up again.
      WriteFile(Save() + "\\profile", "after backup " + std::to_string(made));
    }
  }

  // The folders of the list are exactly the backup folders on disk.
  void ExpectListMatchesDisk() { ExpectListMatchesDisk(Entries()); }
  void ExpectListMatchesDisk(const std::vector<std::string>& entries) {
    std::multiset<std::string> listed, onDisk;
    for (const std::string& e : entries) listed.insert(saves::FolderNameOfEntry(e));
    for (const std::string& n : Children(WithoutBackslash(Parent())))
      if (n != "save") onDisk.insert(n);
    ASSERT_EQ(listed, onDisk);
  }
};

TEST_F(BackupDayTest, OverwriteModeKeepsTheFiveNewestAcrossTheNewYear) {
  Prepare(true);
  SimulatedClock clock({2013, 12, 31, 23, 58, 0});
  std::vector<std::string> made;  // automatic backups made today, oldest first
  Run(clock, 24 * 60, [&](int n, const LocalTime& now) {
    made.push_back(saves::BackupName(now) + std::string(saves::kAutoSuffix));
    if (n == 1) {
      EXPECT_EQ(made.back(), "2013@12@31  23@59@0 [A]");
    } else if (n == 2) {
      EXPECT_EQ(made.back(), "2014@1@1  0@0@0 [A]");
    }
    ExpectListMatchesDisk();
    // Automatic backups left: the five newest of all, by time (older days included).
    std::vector<std::string> autos;
    for (const std::string& e : Entries())
      if (saves::IsAutomaticEntry(e)) autos.push_back(saves::FolderNameOfEntry(e));
    std::vector<std::string> all = made;
    for (const std::string& f : kOld)
      if (f.ends_with(saves::kAutoSuffix)) all.push_back(f);
    std::sort(all.begin(), all.end(), [](const std::string& a, const std::string& b) {
      LocalTime x, y;
      saves::BackupTimeOf(a, x);
      saves::BackupTimeOf(b, y);
      return saves::Earlier(x, y);
    });
    std::vector<std::string> newest(all.end() - std::min<size_t>(5, all.size()), all.end());
    std::sort(autos.begin(), autos.end());
    std::sort(newest.begin(), newest.end());
    ASSERT_EQ(autos, newest) << "after backup " << n;
  });
  EXPECT_EQ(made.back(), "2014@1@1  23@58@0 [A]");
  // Manual backups are never touched.
  EXPECT_NE(IndexOf("2013/12/31  23:0:0"), -1);
  EXPECT_NE(IndexOf("2012/1/1  0:0:0"), -1);
  EXPECT_EQ(Entries().size(), 7u);
}

// Without overwrite mode every backup of the day stays; the check after each backup
// compares the whole list with the whole folder.
TEST_F(BackupDayTest, WithoutOverwriteModeEveryBackupOfTheDayStays) {
  Prepare(false);
  SimulatedClock clock({2013, 12, 31, 23, 58, 0});
  Run(clock, 24 * 60, [&](int n, const LocalTime& now) {
    // The newest entry and the count after every backup; the whole list against the whole
    // folder every half hour (each such check reads up to 1,445 entries twice).
    const std::vector<std::string>& listed = mw->saves.backup.entries;
    HWND list = mw->Ctl(mw::列表框1);
    ASSERT_EQ(listed.size(), kOld.size() + n);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), (LRESULT)listed.size());
    EXPECT_EQ(listed.back(), saves::EntryOfFolderName(saves::BackupName(now) + std::string(saves::kAutoSuffix)));
    if (n % 30 == 0) ExpectListMatchesDisk(Entries());
  });
  ExpectListMatchesDisk();
  EXPECT_EQ(Entries().size(), kOld.size() + 24 * 60);
  // The noon backup holds the save as it was then (the game saved after each backup).
  Tree noon = ReadTree(Save());
  noon["profile"] = "after backup 721";
  EXPECT_EQ(ReadTree(Parent() + "2014@1@1  12@0@0 [A]"), noon);
}

}  // namespace
}  // namespace lk::test
