// What a failing file system step does to the save and the backups: every move, rename
// and removal of restore, delete and prune is made to fail in turn, and the save, the
// listed backups and the message must still agree. Also links, folder attributes, files
// held open, and what an interrupted run leaves for the next start.
#include <algorithm>
#include <set>

#include "backup_fixture.h"
#include "base/settings.h"
#include "saves/core/backup_name.h"

namespace lk::test {
namespace {

namespace set = settings;
using saves::FsStep;
using saves::TempKind;

const char* kName = "2013@5@23  9@5@7";
const char* kEntry = "2013/5/23  9:5:7";

class SafetyTest : public BackupTest {
 protected:
  void TearDown() override {
    saves::SetFsStepHookForTests(nullptr);
    BackupTest::TearDown();
  }
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }
  void FailAt(std::set<FsStep> steps) {
    saves::SetFsStepHookForTests([steps](FsStep s, const std::string&) { return !steps.count(s); });
  }
  std::vector<std::string> Folders() {
    auto c = Children(Parent());
    std::sort(c.begin(), c.end());
    return c;
  }
  // Children of the folder with one of the program's temporary shapes.
  std::vector<std::string> Temporary(const std::string& dir, TempKind kind) {
    std::vector<std::string> out;
    for (auto& c : Children(dir))
      if (saves::TempKindOf(c) == kind) out.push_back(c);
    return out;
  }
  void OpenWithBackup() {
    MakeTree(Save(), SampleSave("current"));
    MakeTree(Parent() + kName, SampleSave("backup"));
    OpenWith(Parent());
    SetProtection(false);
    Select({IndexOf(kEntry)});
  }
};

TEST_F(SafetyTest, RestoreTellsTheTruthWhateverStepFails) {
  struct Row {
    const char* what;
    std::set<FsStep> failing;
    const char* message;  // exact, or the beginning when aside
    bool restored;        // the save holds the backup afterwards
    bool aside;           // the old save lies aside, named in the message
  } rows[] = {
      {"moving the save aside", {FsStep::kMoveSaveAside}, "读取失败。\r\n存档没有改动。", false, false},
      {"moving the copy in", {FsStep::kMoveCopyIn}, "读取失败。\r\n存档没有改动。", false, false},
      {"moving the copy in and the save back",
       {FsStep::kMoveCopyIn, FsStep::kMoveSaveBack},
       "读取失败。\r\n原存档没能放回原处，现在位于:\r\n", false, true},
      {"removing the old save", {FsStep::kRemoveOldSave}, "读取成功。", true, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RemoveTree(Parent());
    OpenWithBackup();
    Tree current = ReadTree(Save()), backup = ReadTree(Parent() + kName);
    prompter.messages.clear();
    FailAt(r.failing);
    At(10, 0, 0);
    Click(mw::按钮_读取);
    saves::SetFsStepHookForTests(nullptr);
    ASSERT_EQ(prompter.messages.size(), 1u);
    const std::string& text = prompter.messages[0].text;
    EXPECT_EQ(ReadTree(Parent() + kName), backup);  // the backup is never touched
    if (r.aside) {
      ASSERT_EQ(text.rfind(r.message, 0), 0u) << text;
      std::string where = text.substr(strlen(r.message));
      EXPECT_EQ(ReadTree(where), current) << where;
      EXPECT_FALSE(IsDir(Save()));
      // The next start puts it back where it belongs.
      EXPECT_TRUE(saves::CleanLeftovers(Parent(), Save()).empty());
      EXPECT_EQ(ReadTree(Save()), current);
    } else {
      EXPECT_EQ(text, r.message);
      EXPECT_EQ(ReadTree(Save()), r.restored ? backup : current);
      saves::CleanLeftovers(Parent(), Save());
    }
    // The save no backup held was kept first.
    EXPECT_EQ(Folders(), (std::vector<std::string>{"2013@5@23  10@0@0", kName, "save"}));
    EXPECT_EQ(ReadTree(Parent() + "2013@5@23  10@0@0"), current);
    CloseMain();
  }
}

TEST_F(SafetyTest, DeleteAndPruneNeverLeaveHalfABackupListed) {
  struct Row {
    const char* what;
    bool prune;
    std::set<FsStep> failing;
    bool entryStays;
    const char* message;  // "" for none
  } rows[] = {
      {"delete: moving aside fails", false, {FsStep::kMoveBackupAside}, true,
       "删除失败。\r\n备份中有文件正被其他程序使用，或没有删除它的权限。"},
      {"delete: removal fails", false, {FsStep::kRemoveAside}, false, ""},
      {"prune: moving aside fails", true, {FsStep::kMoveBackupAside}, true,
       "删除失败。\r\n备份中有文件正被其他程序使用，或没有删除它的权限。"},
      {"prune: removal fails", true, {FsStep::kRemoveAside}, false, ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RemoveTree(Parent());
    std::string name = r.prune ? "2013@5@23  9@5@7 [A]" : kName;
    std::string entry = r.prune ? "2013/5/23  9:5:7 [A]" : kEntry;
    MakeTree(Save(), SampleSave("current"));
    MakeTree(Parent() + name, SampleSave("backup"));
    OpenWith(Parent());
    SetProtection(false);
    Tree backup = ReadTree(Parent() + name);
    prompter.messages.clear();
    FailAt(r.failing);
    if (r.prune) {
      // Overwrite mode keeping one automatic backup while the timed backup runs.
      if (!mw->MenuChecked(mi::覆盖模式)) RunCommand(*mw, mi::覆盖模式);
      mw->saves.backup.overwriteLimit = 1;
      mw->saves.backup.timedOn = true;
      At(10, 0, 0);
      BackUpNow(true);
    } else {
      Select({IndexOf(entry)});
      Click(mw::按钮_删除);
    }
    saves::SetFsStepHookForTests(nullptr);
    if (*r.message) {
      ASSERT_EQ(prompter.messages.size(), 1u);
      EXPECT_EQ(prompter.messages[0].text, r.message);
      EXPECT_EQ(prompter.messages[0].title, "错误");
    } else {
      EXPECT_TRUE(prompter.messages.empty());
    }
    EXPECT_EQ(IndexOf(entry) != -1, r.entryStays);
    if (r.entryStays) {
      EXPECT_EQ(ReadTree(Parent() + name), backup);
    } else {
      EXPECT_FALSE(IsDir(Parent() + name));
      EXPECT_EQ(Temporary(Parent(), TempKind::kDeleted).size(), 1u);
      saves::CleanLeftovers(Parent(), Save());
      EXPECT_TRUE(Temporary(Parent(), TempKind::kDeleted).empty());
    }
    CloseMain();
    ClearClock();
  }
}

// A listed backup that became a file (put there by hand) is not this program's to delete.
TEST_F(SafetyTest, DeleteOfWhatIsNoLongerABackupSaysSo) {
  OpenWithBackup();
  RemoveTree(Parent() + kName);
  WriteFile(Parent() + kName, "not a backup");
  prompter.messages.clear();
  Click(mw::按钮_删除);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "删除失败。\r\n这不是本程序的备份，没有删除它。");
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_EQ(ReadFile(Parent() + kName), "not a backup");
  EXPECT_NE(IndexOf(kEntry), -1);
}

// A file held open by another program (antivirus, a sync client): the backup is either
// still whole and listed, or no longer a backup at all; a listed entry always restores
// the whole backup.
TEST_F(SafetyTest, DeleteWithAFileHeldOpenLeavesNoHalfBackup) {
  OpenWithBackup();
  Tree backup = ReadTree(Parent() + kName);
  Tree current = ReadTree(Save());
  {
    HeldOpen held(Parent() + kName + "\\survival_1");
    ASSERT_TRUE(held.ok());
    Click(mw::按钮_删除);
  }
  if (IndexOf(kEntry) != -1) {
    EXPECT_EQ(ReadTree(Parent() + kName), backup);
    EXPECT_EQ(prompter.LastText(), "删除失败。\r\n备份中有文件正被其他程序使用，或没有删除它的权限。");
    Select({IndexOf(kEntry)});
    Click(mw::按钮_读取);
    EXPECT_EQ(ReadTree(Save()), backup);
  } else {
    EXPECT_FALSE(IsDir(Parent() + kName));
    EXPECT_EQ(ReadTree(Save()), current);
    saves::CleanLeftovers(Parent(), Save());
    EXPECT_EQ(Folders(), std::vector<std::string>{"save"});
  }
}

// Folders keep their attributes in the backup and again after a restore.
TEST_F(SafetyTest, HiddenFoldersStayHidden) {
  MakeTree(Save(), SampleSave("current"));
  std::wstring mods = W(Save() + "\\mods");
  ASSERT_TRUE(SetFileAttributesW(mods.c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(GetFileAttributesW(mods.c_str()) & FILE_ATTRIBUTE_HIDDEN) << "hidden flags are not kept here";
  OpenWith(Parent());
  SetProtection(false);
  At(9, 5, 7);
  Click(mw::按钮_备份);
  EXPECT_TRUE(GetFileAttributesW(W(Parent() + kName + "\\mods").c_str()) & FILE_ATTRIBUTE_HIDDEN);
  RemoveTree(Save());
  MakeTree(Save(), SampleSave("later"));
  Select({IndexOf(kEntry)});
  Click(mw::按钮_读取);
  EXPECT_EQ(prompter.LastText(), "读取成功。");
  DWORD a = GetFileAttributesW(mods.c_str());
  EXPECT_TRUE(a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_HIDDEN));
  EXPECT_FALSE(GetFileAttributesW(W(Save() + "\\empty").c_str()) & FILE_ATTRIBUTE_HIDDEN);
}

// Players sync saves through a link: the restore happens in the folder the link points
// to, and the link stays.
TEST_F(SafetyTest, ASaveFolderThatIsALinkStaysALink) {
  // Made by the test scripts in every prefix: C:\lk-links\saves\save -> ..\target\save.
  const std::string links = "C:\\lk-links\\", target = links + "target\\save";
  DWORD la = GetFileAttributesW(W(links + "saves\\save").c_str());
  RemoveTree(links + "target");
  MakeTree(target, SampleSave("current"));
  la = GetFileAttributesW(W(links + "saves\\save").c_str());
  ASSERT_TRUE(la != INVALID_FILE_ATTRIBUTES && (la & FILE_ATTRIBUTE_REPARSE_POINT))
      << "the link fixture C:\\lk-links\\saves\\save is missing";
  RemoveTree(links + "saves\\" + kName);
  MakeTree(links + "saves\\" + kName, SampleSave("backup"));
  Tree backup = ReadTree(links + "saves\\" + kName);
  OpenWith(links + "saves\\");
  SetProtection(false);
  Select({IndexOf(kEntry)});
  Click(mw::按钮_读取);
  EXPECT_EQ(prompter.LastText(), "读取成功。");
  la = GetFileAttributesW(W(links + "saves\\save").c_str());
  EXPECT_TRUE(la != INVALID_FILE_ATTRIBUTES && (la & FILE_ATTRIBUTE_REPARSE_POINT));
  EXPECT_EQ(ReadTree(target), backup);
  EXPECT_EQ(Children(links + "target"), std::vector<std::string>{"save"});
  RemoveTree(links + "saves\\" + kName);
  RemoveTree(links + "target");
  CreateDir(links + "target");
}

// Leftovers of an interrupted run: only the program's own temporary shapes go; an old
// save that a restore moved aside is kept under a name of its own and shown once.
TEST_F(SafetyTest, StartRemovesLeftoversAndShowsAKeptSaveOnce) {
  const std::string save = Parent() + "remote";
  MakeTree(save, SampleSave("current"));
  MakeTree(Parent() + "~lkold.1.2.3", SampleSave("old"));
  Tree old = ReadTree(Parent() + "~lkold.1.2.3");
  for (const char* gone : {"~lkbackup.1.2.3", "~lkdel.4.5.6", "~lkrestore.7.8.9"})
    MakeTree(Parent() + gone, {{"x", gone}});
  const char* decoys[] = {"~lkdel.1.2", "~lkold.1.2.3.4", "~lkbackupx.1.2.3", "lkdel.1.2.3", "my saves"};
  for (const char* d : decoys) MakeTree(Parent() + d, {{"x", d}});
  WriteFile(Parent() + "~lkdel.9.9.9", "a file, not a folder");
  set::PrepareDataFolder();
  SetSetting("GameVersion", "Other");
  SetSetting("SaveFilePath", Parent());

  OpenMain();
  auto kept = Temporary(Parent(), TempKind::kKeptSave);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(ReadTree(Parent() + kept[0]), old);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_NE(prompter.messages[0].text.find(kept[0]), std::string::npos) << prompter.messages[0].text;
  std::vector<std::string> expected = {kept[0], "remote", "~lkdel.9.9.9"};
  for (const char* d : decoys) expected.push_back(d);
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(Folders(), expected);

  CloseMain();
  prompter.messages.clear();
  OpenMain();
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(Folders(), expected);
}

}  // namespace
}  // namespace lk::test
