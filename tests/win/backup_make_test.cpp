// Making backups and filling the backup list, on real folders.
#include <algorithm>

#include "backup_fixture.h"
#include "base/settings.h"

namespace lk::test {
namespace {

class BackupMakeTest : public BackupTest {
 protected:
  // The save parent holds a character whose second byte is a backslash.
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }
  void OpenWithSample() {
    MakeTree(Save(), SampleSave("v1"));
    OpenWith(Parent());
  }
  std::vector<std::string> Folders() {
    auto c = Children(Parent());
    std::sort(c.begin(), c.end());
    return c;
  }
};

TEST_F(BackupMakeTest, BackupIsACompleteCopyNamedAfterTheClock) {
  OpenWithSample();
  At(9, 5, 7);
  Click(mw::按钮_备份);
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  EXPECT_EQ(ReadTree(Parent() + "2013@5@23  9@5@7"), ReadTree(Save()));
  EXPECT_EQ(ReadTree(Save()).count("empty\\"), 1u);  // empty folders are part of it
  EXPECT_EQ(Entries(), std::vector<std::string>{"2013/5/23  9:5:7"});
  EXPECT_TRUE(mw->TimerRunning(kBackupCooldown));

  EndCooldown();
  At(10, 0, 0);
  WriteFile(Save() + "\\profile", "profile v2");  // an unchanged save gets no timed backup
  BackUpNow(true);
  EXPECT_EQ(ReadTree(Parent() + "2013@5@23  10@0@0 [A]"), ReadTree(Save()));
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/5/23  9:5:7", "2013/5/23  10:0:0 [A]"}));
  // Nothing else is left beside the save: no temporary folder.
  EXPECT_EQ(Folders(), (std::vector<std::string>{"2013@5@23  10@0@0 [A]", "2013@5@23  9@5@7", "save"}));
}

TEST_F(BackupMakeTest, ASecondPressDuringTheCooldownIsIgnored) {
  OpenWithSample();
  At(9, 5, 7);
  Click(mw::按钮_备份);
  At(9, 5, 8);
  Click(mw::按钮_备份);
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(Entries().size(), 1u);
  EXPECT_EQ(Folders(), (std::vector<std::string>{"2013@5@23  9@5@7", "save"}));
  EndCooldown();
  EXPECT_FALSE(mw->TimerRunning(kBackupCooldown));
  Click(mw::按钮_备份);
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2013/5/23  9:5:7", "2013/5/23  9:5:8"}));
}

TEST_F(BackupMakeTest, NoSaveFolderIsRefusedWithoutStartingTheCooldown) {
  CreateDir(Parent());
  OpenWith(Parent());
  Click(mw::按钮_备份);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "您还没有游戏进度。");
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_FALSE(mw->TimerRunning(kBackupCooldown));
  EXPECT_TRUE(Entries().empty());
  EXPECT_TRUE(Folders().empty());
}

// The save folder that is checked is the one that is copied, whatever the path dialog's
// box shows meanwhile.
TEST_F(BackupMakeTest, TheCheckedFolderIsTheCopiedOne) {
  OpenWithSample();
  auto showInDialog = [&](const std::string& folder) {
    mw->saves.choice.folder = folder;
    saves::ShowPathChoice(mw->saves);
  };
  showInDialog(*root / "elsewhere\\");
  At(9, 5, 7);
  Click(mw::按钮_备份);
  EXPECT_TRUE(prompter.messages.empty()) << prompter.LastText();
  EXPECT_EQ(ReadTree(Parent() + "2013@5@23  9@5@7"), ReadTree(Save()));

  // And the other way round: a box naming a save folder does not let a missing one pass.
  EndCooldown();
  showInDialog(Parent());
  mw->saves.loc.saveParent = *root / "gone\\";
  Click(mw::按钮_备份);
  EXPECT_EQ(prompter.LastText(), "您还没有游戏进度。");
  RunCommand(*mw, mw::按钮_定时备份);
  EXPECT_EQ(Caption(mw::按钮_定时备份), "定时备份:关");
}

// A copy that cannot finish leaves no folder and no entry behind, and says so.
TEST_F(BackupMakeTest, AFailedCopyIsNotListed) {
  struct Case {
    const char* what;
    std::function<void()> fault;
  };
  std::unique_ptr<HeldOpen> held;
  Case cases[] = {
      {"a file that cannot be read",
       [&] {
         held = std::make_unique<HeldOpen>(Save() + "\\survival_1");
         ASSERT_TRUE(held->ok());
       }},
      {"the save folder vanishing during the copy",
       [this] {
         saves::SetSaveCopyHookForTests([this](const std::string&) {
           saves::SetSaveCopyHookForTests(nullptr);
           RemoveTree(Save());
         });
       }},
  };
  int second = 0;
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (!mw) OpenWithSample();
    RemoveTree(Save());
    MakeTree(Save(), SampleSave("v1"));
    prompter.messages.clear();
    EndCooldown();
    At(9, 5, second++);
    c.fault();
    Click(mw::按钮_备份);
    held.reset();
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, "备份失败。");
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_TRUE(Entries().empty());
    auto left = Folders();
    left.erase(std::remove(left.begin(), left.end(), "save"), left.end());
    EXPECT_TRUE(left.empty()) << left[0];
  }
}

// The clock was turned back: a folder of the new backup's name exists already, or
// appears while the copy runs. It stays exactly as it was.
TEST_F(BackupMakeTest, ANewBackupNeverMergesIntoAnOldOne) {
  const std::string old = "2013@5@23  9@5@7";
  for (bool duringCopy : {false, true}) {
    SCOPED_TRACE(duringCopy ? "appears during the copy" : "exists before");
    if (!mw) {
      MakeTree(Save(), SampleSave("new"));
      OpenWith(Parent());
    }
    RemoveTree(Parent() + old);
    Tree oldTree{{"profile", "old profile"}, {"only_old", "x"}};
    if (duringCopy) {
      saves::SetSaveCopyHookForTests([&](const std::string&) {
        saves::SetSaveCopyHookForTests(nullptr);
        MakeTree(Parent() + old, oldTree);
      });
    } else {
      MakeTree(Parent() + old, oldTree);
      PointAt(Parent());
    }
    auto before = Entries();
    prompter.messages.clear();
    EndCooldown();
    At(9, 5, 7);
    Click(mw::按钮_备份);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(prompter.messages[0].text, "备份失败。\r\n同名的备份已存在。");
    EXPECT_EQ(ReadTree(Parent() + old), (Tree{{"profile", "old profile"}, {"only_old", "x"}}));
    EXPECT_EQ(Entries(), before);
    EXPECT_EQ(Folders(), (std::vector<std::string>{old, "save"}));
  }
}

TEST_F(BackupMakeTest, ListShowsFolderNamesOfFivePartsInEnumerationOrder) {
  MakeTree(Save(), SampleSave("v1"));
  const char* folders[] = {"2013@5@23  9@5@7", "2013@5@23  10@0@0 [A]", "notes", "a@b", "1@2@3@4@5@6",
                           "my@old@save@copy@x", "癅癅癅癅@x", "2013@5@3  1@1@1"};
  for (const char* f : folders) CreateDir(Parent() + f);
  WriteFile(Parent() + "2012@1@1  1@1@1", "a file, not a backup");
  OpenWith(Parent());
  std::vector<std::string> expected;
  for (const std::string& name : Children(Parent())) {
    if (name == "2012@1@1  1@1@1") continue;
    const char* listed[][2] = {{"2013@5@23  9@5@7", "2013/5/23  9:5:7"},
                               {"2013@5@23  10@0@0 [A]", "2013/5/23  10:0:0 [A]"},
                               {"my@old@save@copy@x", "my/old/save:copy:x"},
                               {"2013@5@3  1@1@1", "2013/5/3  1:1:1"}};
    for (auto& l : listed)
      if (name == l[0]) expected.push_back(l[1]);
  }
  EXPECT_EQ(Entries(), expected);

  // After a backup the list is not read again: a folder made meanwhile stays unlisted.
  CreateDir(Parent() + "2000@1@1  1@1@1");
  At(11, 0, 0);
  Click(mw::按钮_备份);
  expected.push_back("2013/5/23  11:0:0");
  EXPECT_EQ(Entries(), expected);
}

// The folder reader the list uses: the same entries as FindNextFile, in the same order,
// across many batches; stops when asked; a missing folder or a file is not listed.
TEST(FolderEntries, SameAsFindNextFileAcrossBatches) {
  TempDir dir("entries");
  // Long names so the entries fill several 64 KB batches.
  for (int i = 0; i < 1500; ++i)
    CreateDir(dir / (std::to_string(i) + "@" + std::string(60, 'n') + "  " + TrickyName()));
  WriteFile(dir / "a file.txt", "x");
  std::vector<std::string> read;
  std::vector<bool> isDir;
  ASSERT_TRUE(ForEachEntry(W(dir.path() + "\\"), [&](std::wstring_view name, DWORD attributes) {
    read.push_back(A(std::wstring(name)));
    isDir.push_back(attributes & FILE_ATTRIBUTE_DIRECTORY);
    return true;
  }));
  EXPECT_EQ(read, Children(dir.path()));
  EXPECT_EQ(std::count(isDir.begin(), isDir.end(), true), 1500);

  int seen = 0;
  EXPECT_TRUE(ForEachEntry(W(dir.path()), [&](std::wstring_view, DWORD) { return ++seen < 3; }));
  EXPECT_EQ(seen, 3);

  seen = 0;
  auto count = [&](std::wstring_view, DWORD) { return ++seen, true; };
  EXPECT_FALSE(ForEachEntry(W(dir / "missing"), count));
  EXPECT_FALSE(ForEachEntry(W(dir / "a file.txt"), count));
  EXPECT_EQ(seen, 0);
  CreateDir(dir / "empty");
  EXPECT_TRUE(ForEachEntry(W(dir / "empty"), count));
  EXPECT_EQ(seen, 0);
}

TEST_F(BackupMakeTest, CustomBackupFolderOnAnotherDrive) {
  // Z: is the Unix root under Wine: a second drive.
  std::string custom = "Z:\\tmp\\lk_custom_" + std::to_string(GetCurrentProcessId()) + "_" + TrickyName();
  RemoveTree(custom);
  MakeTree(custom, {{"2012@1@1  1@1@1\\slot", "kept elsewhere"}});
  MakeTree(Save(), SampleSave("v1"));
  CreateDir(Parent() + "2011@1@1  1@1@1");
  OpenWith(Parent());
  EXPECT_EQ(Entries(), std::vector<std::string>{"2011/1/1  1:1:1"});
  EXPECT_TRUE(mw->MenuChecked(mi::与存档同目录));

  prompter.folders.push_back(custom);
  RunCommand(*mw, mi::自定义);
  EXPECT_EQ(prompter.LastText(), "设置成功。");
  EXPECT_EQ(Setting("BackUpMode"), "1");
  EXPECT_EQ(Setting("BackUpPath"), custom + "\\");
  EXPECT_TRUE(mw->MenuChecked(mi::自定义));
  EXPECT_FALSE(mw->MenuChecked(mi::与存档同目录));
  EXPECT_EQ(Entries(), std::vector<std::string>{"2012/1/1  1:1:1"});
  At(9, 5, 7);
  Click(mw::按钮_备份);
  EXPECT_EQ(ReadTree(custom + "\\2013@5@23  9@5@7"), ReadTree(Save()));
  EXPECT_FALSE(IsDir(Parent() + "2013@5@23  9@5@7"));

  // The next start takes the custom folder from the settings.
  CloseMain();
  OpenWith(Parent());
  EXPECT_TRUE(mw->MenuChecked(mi::自定义));
  EXPECT_EQ(saves::BackupFolder(mw->saves), custom + "\\");
  EXPECT_EQ(Entries(), (std::vector<std::string>{"2012/1/1  1:1:1", "2013/5/23  9:5:7"}));

  RunCommand(*mw, mi::与存档同目录);
  EXPECT_EQ(Setting("BackUpMode"), "0");
  EXPECT_EQ(Setting("BackUpPath"), custom + "\\");  // stays in the file
  EXPECT_EQ(Entries(), std::vector<std::string>{"2011/1/1  1:1:1"});

  // A cancelled folder dialog falls back to the folder beside the save.
  RunCommand(*mw, mi::自定义);
  EXPECT_EQ(prompter.LastText(), "设置失败。");
  EXPECT_EQ(Setting("BackUpMode"), "0");
  EXPECT_TRUE(mw->MenuChecked(mi::与存档同目录));
  EXPECT_FALSE(mw->MenuChecked(mi::自定义));
  EXPECT_EQ(saves::BackupFolder(mw->saves), Parent());
  EXPECT_EQ(Entries(), std::vector<std::string>{"2011/1/1  1:1:1"});
  RemoveTree(custom);
}

// A backup folder inside the save folder would be copied into itself; one that is gone
// holds nothing. Either is refused with its reason.
TEST_F(BackupMakeTest, BackupFolderInsideTheSaveOrMissingIsRefused) {
  MakeTree(Save(), SampleSave("v1"));
  OpenWith(Parent());
  prompter.folders.push_back(Save() + "\\inner");
  CreateDir(Save() + "\\inner");
  RunCommand(*mw, mi::自定义);
  Tree before = ReadTree(Save());
  At(9, 5, 7);
  Click(mw::按钮_备份);
  EXPECT_EQ(prompter.LastText(), "备份失败。\r\n备份文件夹在存档文件夹之内，备份会把自己也复制进去。");
  EXPECT_EQ(prompter.messages.back().title, "错误");
  EXPECT_EQ(ReadTree(Save()), before);
  EXPECT_TRUE(Entries().empty());

  TempDir gone("bak");
  std::string custom = gone / "moved";
  prompter.folders.push_back(custom);
  CreateDir(custom);
  RunCommand(*mw, mi::自定义);
  RemoveTree(custom);
  Click(mw::按钮_备份);
  EXPECT_EQ(prompter.LastText(), "备份失败。\r\n备份文件夹不存在:\r\n" + custom + "\\");
  EXPECT_FALSE(IsDir(custom));
  EXPECT_TRUE(Entries().empty());
}

}  // namespace
}  // namespace lk::test
