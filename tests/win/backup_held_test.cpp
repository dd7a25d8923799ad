// What backups hold, on saves written as the game writes them: the tooltip of a listed
// backup and of the current save, damaged backups that are not restored, the last good
// save before a death kept by overwrite pruning, and copies never torn by the game's
// two writes.
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <atomic>
#include <thread>

#include "backup_fixture.h"
#include "base/settings.h"
#include "fixtures/game_saves.h"
#include "saves/core/save_file.h"

namespace lk::test {
namespace {

namespace set = settings;
using fixtures::FileDamage;
using fixtures::SaveFiles;

void WriteSave(const std::string& folder, const SaveFiles& files) {
  MakeDirs(folder);
  for (auto& [name, bytes] : files) WriteFile(folder + "\\" + name, bytes);
}

// Every file of the folder looks written long ago (2015).
void DateBack(const std::string& folder) {
  for (const std::string& name : Children(folder)) {
    HANDLE h = CreateFileW(W(folder + "\\" + name).c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ, nullptr,
                           OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    FILETIME old{0, 0x01D00000};
    SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
  }
}

// The index of GameSave with slot 1's survival day set to day.
std::string IndexWithDay(const SaveFiles& files, int day) {
  std::string text;
  EXPECT_EQ(saves::DecodePersistentString(files.at("saveindex"), text), saves::SaveFileError::kNone);
  size_t file = text.find("\"survival_1\"");
  size_t at = text.rfind("day", file);
  size_t start = text.find_first_of("0123456789", at), end = text.find_first_not_of("0123456789", start);
  text.replace(start, end - start, std::to_string(day));
  return saves::EncodePersistentString(text, true);
}

class HeldTest : public BackupTest {
 protected:
  void TearDown() override {
    SetCurrentDirection(kConvNone);
    BackupTest::TearDown();
  }
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }
  SaveFiles Small(std::vector<int> cleared = {}) {
    fixtures::SaveOptions o;
    o.worldBytes = 64 * 1024;
    o.clearedSlots = std::move(cleared);
    return fixtures::GameSave(o);
  }
  std::vector<std::string> Backups() {
    std::vector<std::string> out;
    for (auto& c : Children(Parent()))
      if (c != "save") out.push_back(c);
    std::sort(out.begin(), out.end());
    return out;
  }
  void TicksToNextBackup() {
    EndCooldown();
    HWND bar = mw->Ctl(mw::进度条1);
    while (SendMessageW(bar, PBM_GETPOS, 0, 0) < SendMessageW(bar, PBM_GETRANGE, FALSE, 0) - 1) Tick(kTimedBackup);
    Tick(kTimedBackup);
  }
  // Clicks entry i of the real list as a player would, and waits for its description.
  std::string ClickAndReadTip(int i) {
    HWND list = mw->Ctl(mw::列表框1);
    RECT r{};
    SendMessageW(list, LB_GETITEMRECT, i, (LPARAM)&r);
    LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
    return ReadTip();
  }
  std::string ReadTip() {
    std::string reading = ShowText(saves::kTipReading);
    EXPECT_TRUE(PumpUntil([&] { return !saves::TipText(mw->saves).empty() && saves::TipText(mw->saves) != reading; }, 5000))
        << mw->saves.backup.tipItem << " " << mw->saves.backup.tipName << " " << mw->saves.backup.described.size() << " "
        << saves::TipText(mw->saves);
    return saves::TipText(mw->saves);
  }
};

TEST_F(HeldTest, TheTooltipSaysWhatEachBackupHolds) {
  WriteSave(Save(), Small());
  WriteSave(Parent() + "2013@5@1  8@0@0", Small());
  SaveFiles cut = Small();
  cut["survival_1"] = fixtures::Damage(cut["survival_1"], FileDamage::kCut);
  WriteSave(Parent() + "2013@5@2  8@0@0", cut);
  OpenWith(Parent());
  EXPECT_TRUE(mw->saves.backup.described.empty()) << "read when shown, not when listed";

  std::string whole = ClickAndReadTip(IndexOf("2013/5/1  8:0:0"));
  for (const char* line : {"存档1：威尔逊 生存 第12天", "存档2：薇洛 冒险 第3个世界 第5天",
                           "存档3：沃尔夫冈 洞穴 第2层 第30天", "大小：", "完整"})
    EXPECT_NE(whole.find(line), std::string::npos) << line << " in\n" << whole;
  EXPECT_EQ(whole.find("损坏"), std::string::npos);
  EXPECT_EQ(mw->saves.backup.described.size(), 1u);

  std::string damaged = ClickAndReadTip(IndexOf("2013/5/2  8:0:0"));
  EXPECT_NE(damaged.find("损坏"), std::string::npos) << damaged;
  EXPECT_NE(damaged.find("survival_1"), std::string::npos) << damaged;

  // The caption beside the save's state: the same for the current save.
  saves::ShowTip(mw->saves, -1);
  EXPECT_EQ(ReadTip(), whole);

  // With the traditional interface the tooltip is in traditional characters.
  saves::HideTip(mw->saves);
  SetTraditionalInterface(true);
  SetCurrentDirection(kConvToTraditional);
  std::string traditional = ClickAndReadTip(IndexOf("2013/5/1  8:0:0"));
  EXPECT_NE(traditional.find("威爾遜"), std::string::npos) << traditional;
  EXPECT_EQ(traditional, ShowText(whole));
}

// A backup made by the program is described from its own copy at once.
TEST_F(HeldTest, ANewBackupIsDescribedFromItsCopy) {
  WriteSave(Save(), Small());
  OpenWith(Parent());
  At(9, 0, 0);
  Click(mw::按钮_备份);
  ASSERT_EQ(mw->saves.backup.described.count("2013@5@23  9@0@0"), 1u);
  EXPECT_NE(mw->saves.backup.described["2013@5@23  9@0@0"].find("存档1：威尔逊 生存 第12天"), std::string::npos);
}

TEST_F(HeldTest, ADamagedBackupIsNotRestored) {
  struct Case {
    const char* what;
    std::function<void(SaveFiles&)> damage;
    const char* names;  // in the message
  } cases[] = {
      {"a cut world", [](SaveFiles& f) { f["survival_1"] = fixtures::Damage(f["survival_1"], FileDamage::kCut); },
       "survival_1"},
      {"a missing world", [](SaveFiles& f) { f.erase("adventure_2"); }, "adventure_2"},
      {"an undecodable world",
       [](SaveFiles& f) { f["cave_1_2_3"] = fixtures::Damage(f["cave_1_2_3"], FileDamage::kCorruptZlib); },
       "cave_1_2_3"},
      {"index and world disagree", [](SaveFiles& f) { f["cave_1_2_3"] = fixtures::WorldFile(29, 20000); },
       "cave_1_2_3"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(Parent());
    SaveFiles current = Small({2});
    WriteSave(Save(), current);
    SaveFiles backup = Small();
    c.damage(backup);
    WriteSave(Parent() + "2013@5@1  8@0@0", backup);
    OpenWith(Parent());
    SetProtection(false);
    Tree before = ReadTree(Save());
    prompter.messages.clear();
    Select({0});
    Click(mw::按钮_读取);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const std::string& text = prompter.messages[0].text;
    EXPECT_EQ(text.rfind("该备份已损坏", 0), 0u) << text;
    EXPECT_NE(text.find(c.names), std::string::npos) << text;
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(ReadTree(Save()), before);
    EXPECT_EQ(Backups(), std::vector<std::string>{"2013@5@1  8@0@0"});  // nothing kept: nothing changed
    CloseMain();
  }
}

// Overwrite mode, limit 2: the player dies in slot 1 (the game clears the slot and
// erases its world). The newest backup still holding slot 1's world stays however many
// timed backups follow; the others go in turn.
TEST_F(HeldTest, ADeathNeverCostsTheLastGoodSave) {
  WriteSave(Parent() + "2013@1@1  1@0@0 [A]", Small());
  WriteSave(Parent() + "2013@1@1  2@0@0 [A]", Small());
  WriteSave(Save(), Small({1}));
  set::PrepareDataFolder();
  SetSetting("owMode", "1");
  SetSetting("owMAX", "2");
  OpenWith(Parent());
  SetText(mw->Ctl(mw::编辑框1), "1");
  Click(mw::按钮_定时备份);
  const char* expected[][2] = {
      {"2013@1@1  2@0@0 [A]", "2013@5@23  9@0@0 [A]"},  // an older copy of the same world goes
      {"2013@1@1  2@0@0 [A]", "2013@5@23  9@1@0 [A]"},  // the last good save stays
      {"2013@1@1  2@0@0 [A]", "2013@5@23  9@2@0 [A]"},
  };
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    At(9, round, 0);
    WriteFile(Save() + "\\profile", "played on " + std::to_string(round));
    TicksToNextBackup();
    EXPECT_EQ(Backups(), (std::vector<std::string>{expected[round][0], expected[round][1]}));
    EXPECT_EQ(Entries().size(), 2u);
  }
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
}

// The game writes the world first and the index a moment later. Whenever the backup
// starts, its copy pairs each world with its own index.
TEST_F(HeldTest, ACopyNeverPairsANewWorldWithAnOldIndex) {
  struct Case {
    const char* what;
    bool datedBack;  // the world's write time looks old, so only the day check sees it
  } cases[] = {{"the game saving", false}, {"a world dated back", true}};
  SaveFiles files = Small();
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(Parent());
    WriteSave(Save(), files);
    DateBack(Save());  // the game saved long ago
    if (!mw) OpenWith(Parent());
    PointAt(Parent());
    saves::SetCopyTimingForTests({600, 20000});
    std::atomic<bool> worldWritten{false};
    // A fake game: day 13 is saved, world then index 300 ms apart.
    std::thread game([&] {
      std::string world = fixtures::WorldFile(13, 64 * 1024, 2);
      WriteFile(Save() + "\\survival_1", world);
      if (c.datedBack) DateBack(Save());
      worldWritten = true;
      Sleep(300);
      WriteFile(Save() + "\\saveindex", IndexWithDay(files, 13));
    });
    while (!worldWritten) Sleep(1);
    At(9, 0, c.datedBack ? 1 : 0);
    EndCooldown();
    Click(mw::按钮_备份);
    game.join();
    EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
    std::string name = c.datedBack ? "2013@5@23  9@0@1" : "2013@5@23  9@0@0";
    saves::SaveSummary s = saves::SummarizeFolder(Parent() + name);
    EXPECT_TRUE(s.Complete()) << saves::ProblemText(s);
    ASSERT_FALSE(s.slots.empty());
    EXPECT_EQ(s.slots[0].day, 13);
    EXPECT_TRUE(ReadTree(Parent() + name) == ReadTree(Save()));
  }
}

}  // namespace
}  // namespace lk::test
