// Restoring and deleting backups, with and without the arm-then-confirm protection.
#include <algorithm>

#include "backup_fixture.h"
#include "base/settings.h"
#include "game/process.h"

namespace lk::test {
namespace {

namespace set = settings;

// Folder name on disk and its text in the list for one and the same backup: the first two @ show
// as slashes and the last two as colons. Change both together, because trees are built from one
// and entries are looked up by the other.
const char* kName = "2013@5@23  9@5@7";
const char* kEntry = "2013/5/23  9:5:7";

// Shared by the restore and delete tests. Each test builds its own folders before it opens the
// main window, since the list is filled from what is on disk at that moment.
class RestoreTest : public BackupTest {
 protected:
  // Ends in a backslash, so a folder name can be appended directly.
  std::string Parent() { return *root / TrickyName() + "\\"; }
  std::string Save() { return Parent() + "save"; }
  // A save and one backup of different content; the backup is selected.
  void OpenWithBackup() {
    MakeTree(Save(), SampleSave("current"));
    MakeTree(Parent() + kName, SampleSave("backup"));
    OpenWith(Parent());
    Select({IndexOf(kEntry)});
  }
  // Sorted bytewise, so expected lists do not depend on enumeration order: "2013@5@23  10@0@0"
  // comes before "2013@5@23  9@5@7" because 1 sorts before 9, and "save" comes last.
  std::vector<std::string> Folders() {
    auto c = Children(Parent());
    std::sort(c.begin(), c.end());
    return c;
  }
  // Compares whole trees. It is false right after OpenWithBackup, which gives save and backup
  // different content, so a later true proves that a restore took place.
  bool Restored() { return ReadTree(Save()) == ReadTree(Parent() + kName); }
};

// Either button, armed with protection on: three ticks count the caption down and
// disarm it; nothing happens to the folders.
TEST_F(RestoreTest, ArmedButtonCountsDownAndDisarms) {
  struct {
    int button, timer;
    const char *armed, *idle;
  } cases[] = {
      {mw::按钮_读取, kRestoreCountdown, "确定读取?", "读取选中备份"},
      {mw::按钮_删除, kDeleteCountdown, "确定删除?", "删除选中备份"},
  };
  OpenWithBackup();
  ASSERT_TRUE(ProtectionOn());  // stored as "1" at the first start
  // Taken before the first click and compared after both buttons have run through two countdowns
  // each.
  Tree save = ReadTree(Save()), backup = ReadTree(Parent() + kName);
  for (auto& c : cases) {
    SCOPED_TRACE(c.idle);
    EXPECT_EQ(Caption(c.button), c.idle);
    Click(c.button);
    EXPECT_EQ(Caption(c.button), std::string(c.armed) + "(3)");
    EXPECT_TRUE(mw->TimerRunning(c.timer));
    Tick(c.timer);
    EXPECT_EQ(Caption(c.button), std::string(c.armed) + "(2)");
    Tick(c.timer);
    EXPECT_EQ(Caption(c.button), std::string(c.armed) + "(1)");
    Tick(c.timer);
    EXPECT_EQ(Caption(c.button), c.idle);
    EXPECT_FALSE(mw->TimerRunning(c.timer));
    // Disarmed: the next click arms again from 3.
    Click(c.button);
    EXPECT_EQ(Caption(c.button), std::string(c.armed) + "(3)");
    // Runs the second countdown out as well, so the next button starts with nothing armed and no
    // timer running.
    for (int i = 0; i < 3; ++i) Tick(c.timer);
  }
  EXPECT_TRUE(prompter.messages.empty());
  EXPECT_EQ(ReadTree(Save()), save);
  EXPECT_EQ(ReadTree(Parent() + kName), backup);
  EXPECT_EQ(Entries(), std::vector<std::string>{kEntry});
}

// One tick passes between the clicks, so the confirmation arrives at "(2)" and not at the freshly
// armed "(3)".
TEST_F(RestoreTest, SecondClickWhileArmedRestores) {
  OpenWithBackup();
  Click(mw::按钮_读取);
  Tick(kRestoreCountdown);
  ASSERT_FALSE(Restored());
  // Sets the name under which the replaced save is kept, 2013@5@23  10@0@0, which differs from
  // that of the restored backup.
  At(10, 0, 0);
  Click(mw::按钮_读取);
  EXPECT_TRUE(Restored());
  // The sample save has a file named after its label, so a restore that merged into the old folder
  // instead of replacing it would leave both names behind.
  EXPECT_EQ(ReadTree(Save()).count("運行\\slot backup"), 1u);
  EXPECT_EQ(ReadTree(Save()).count("運行\\slot current"), 0u);  // nothing of the old save stays
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "读取成功。");
  EXPECT_EQ(prompter.messages[0].title, "");
  EXPECT_EQ(Caption(mw::按钮_读取), "读取选中备份");
  EXPECT_FALSE(mw->TimerRunning(kRestoreCountdown));
  // The tick had brought the counter down to 2; it must be back at 3, or the next arming would
  // start its countdown short.
  EXPECT_EQ(mw->saves.backup.restore.remaining, 3);
  // No temporary folder left; the save no backup held is kept as one.
  EXPECT_EQ(Folders(), (std::vector<std::string>{"2013@5@23  10@0@0", kName, "save"}));
}

TEST_F(RestoreTest, WithoutProtectionOneClickRestores) {
  OpenWithBackup();
  SetProtection(false);
  Click(mw::按钮_读取);
  EXPECT_TRUE(Restored());
  EXPECT_EQ(prompter.LastText(), "读取成功。");

  // A save folder that is gone is simply put back.
  RemoveTree(Save());
  // No new selection is made: the entry is still the only one selected after the first restore,
  // otherwise this click would be refused.
  Click(mw::按钮_读取);
  EXPECT_TRUE(Restored());

  // Switching protection off while armed does not disarm: the next click restores.
  SetProtection(true);
  // Makes save and backup differ again. Without it the last Restored() would hold even if no
  // restore had run.
  WriteFile(Save() + "\\profile", "changed");
  // Protection is on again, so this click only arms the button.
  Click(mw::按钮_读取);
  SetProtection(false);
  Click(mw::按钮_读取);
  EXPECT_TRUE(Restored());
  EXPECT_EQ(Caption(mw::按钮_读取), "读取选中备份");
}

// Protection stays on here, so a click that got past the selection check would arm the button and
// change its caption. Two selected entries are refused for restoring only, as deleting accepts
// several.
TEST_F(RestoreTest, SelectionIsCheckedBeforeAnything) {
  MakeTree(Save(), SampleSave("current"));
  MakeTree(Parent() + kName, SampleSave("a"));
  MakeTree(Parent() + "2013@5@23  9@5@8", SampleSave("b"));
  OpenWith(Parent());
  Tree save = ReadTree(Save());
  struct {
    std::vector<int> selected;
    int button;
    const char* message;
  } cases[] = {
      {{}, mw::按钮_读取, "未选择任何存档。"},
      {{}, mw::按钮_删除, "未选择任何存档。"},
      {{0, 1}, mw::按钮_读取, "选择了一个以上的存档。"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.message);
    HWND list = mw->Ctl(mw::列表框1);
    // Index -1 addresses every entry of a multiple-selection list box, so each case starts with
    // nothing selected.
    SendMessageW(list, LB_SETSEL, FALSE, -1);
    for (int i : c.selected) SendMessageW(list, LB_SETSEL, TRUE, i);
    std::string caption = Caption(c.button);
    prompter.messages.clear();
    Click(c.button);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, c.message);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(Caption(c.button), caption);
    EXPECT_FALSE(mw->TimerRunning(kRestoreCountdown));
    EXPECT_FALSE(mw->TimerRunning(kDeleteCountdown));
  }
  EXPECT_EQ(ReadTree(Save()), save);
  EXPECT_EQ(Entries().size(), 2u);
}

// The save is never lost: a backup that cannot be read completely, or is gone, leaves
// the old save exactly as it was and says so.
TEST_F(RestoreTest, AFailedRestoreLeavesTheSaveIntact) {
  struct {
    const char* what;
    // Breaks the backup just before the click and returns whatever must stay open during it, or
    // null when nothing has to be held.
    std::function<std::unique_ptr<HeldOpen>()> fault;
    const char* message;
  } cases[] = {
      {"a file of the backup cannot be read",
       [this] {
         auto held = std::make_unique<HeldOpen>(Parent() + kName + "\\survival_1");
         EXPECT_TRUE(held->ok());
         return held;
       },
       "读取失败。\r\n存档没有改动。"},
      {"the listed backup was removed",
       [this] {
         // Only the folder goes; the entry stays listed and selected, so the click still reaches
         // the restore.
         RemoveTree(Parent() + kName);
         return std::unique_ptr<HeldOpen>();
       },
       "读取失败。\r\n这个备份已经不存在了，存档没有改动。"},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The window is opened once, and the second case reuses it together with its selection.
    if (!mw) {
      OpenWithBackup();
      SetProtection(false);
    }
    MakeTree(Parent() + kName, SampleSave("backup"));
    Tree save = ReadTree(Save());
    prompter.messages.clear();
    auto held = c.fault();
    Click(mw::按钮_读取);
    // Let go before the next case, which rewrites and then removes the same file.
    held.reset();
    EXPECT_EQ(ReadTree(Save()), save);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, c.message);
    EXPECT_EQ(prompter.messages[0].title, "错误");
    EXPECT_EQ(Caption(mw::按钮_读取), "读取选中备份");
    auto folders = Folders();
    // The backup folder exists after the first case but not after the second, so it is left out.
    // What remains also shows that a failed restore keeps no extra copy of the save.
    folders.erase(std::remove(folders.begin(), folders.end(), kName), folders.end());
    EXPECT_EQ(folders, std::vector<std::string>{"save"});  // no temporary folder left
  }
}

TEST_F(RestoreTest, WithTheGameRunningAndNoGameRootAsksForARestart) {
  OpenWithBackup();
  SetProtection(false);
  // The fake game runs from a folder of its own: it writes its records beside itself.
  TempDir game("game");
  std::wstring exe = W(game / "dontstarve_steam.exe");
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring fake = self;
  // The fake lies in a fakes folder beside the test program: for C:\t\tests.exe the result is
  // C:\t\fakes\dontstarve_steam.exe.
  fake = fake.substr(0, fake.rfind(L'\\')) + L"\\fakes\\dontstarve_steam.exe";
  ASSERT_TRUE(CopyFileW(fake.c_str(), exe.c_str(), FALSE));
  // Quoted because the path may contain spaces, and not const because CreateProcessW may write
  // into its command line buffer.
  std::wstring cmd = L"\"" + exe + L"\"";
  STARTUPINFOW si{};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi{};
  ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  // Waits up to 5 seconds, 200 times 25 ms, until the process can be found by name; a click before
  // that would take the path for a game that is not running.
  for (int i = 0; i < 200 && !proc::Exists(proc::kGameExe); ++i) Sleep(25);
  mw->game.gameRoot.clear();
  Click(mw::按钮_读取);
  TerminateProcess(pi.hProcess, 0);
  // Windows does not delete the file of a running program, so the process must have ended before
  // the temporary folder is cleaned up.
  WaitForSingleObject(pi.hProcess, 5000);
  CloseHandle(pi.hProcess);
  CloseHandle(pi.hThread);
  EXPECT_TRUE(Restored());
  EXPECT_EQ(prompter.LastText(), "读取成功。\r\n请重启游戏以刷新存档。");
}

class DeleteTest : public RestoreTest {};

TEST_F(DeleteTest, DeletingThreeSelectedRemovesExactlyTheirFolders) {
  MakeTree(Save(), SampleSave("current"));
  for (int s = 1; s <= 5; ++s) MakeTree(Parent() + "2013@5@23  9@5@" + std::to_string(s), SampleSave("b"));
  OpenWith(Parent());
  // The list follows enumeration order, so the expected survivors, indices 1 and 3, are taken from
  // this snapshot and not from fixed names.
  auto entries = Entries();
  ASSERT_EQ(entries.size(), 5u);
  Select({0, 2, 4});
  Click(mw::按钮_删除);
  EXPECT_EQ(Caption(mw::按钮_删除), "确定删除?(3)");
  EXPECT_EQ(Entries().size(), 5u);
  Click(mw::按钮_删除);
  EXPECT_EQ(Entries(), (std::vector<std::string>{entries[1], entries[3]}));
  std::vector<std::string> kept;
  // Turns an entry back into its folder name, for example "2013/5/23  9:5:2" into "2013@5@23
  // 9@5@2".
  for (int i : {1, 3}) kept.push_back(saves::FolderNameOf(entries[i]));
  kept.push_back("save");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(Folders(), kept);
  EXPECT_EQ(Caption(mw::按钮_删除), "删除选中备份");
  EXPECT_FALSE(mw->TimerRunning(kDeleteCountdown));
  EXPECT_TRUE(prompter.messages.empty());
}

// Whatever an entry says, only a backup-named folder directly inside the backup folder
// is removed; anything else stays, and so does its entry.
TEST_F(DeleteTest, EntriesThatNameNoBackupRemoveNothing) {
  // root\bk\ is the backup folder; the victims sit around it.
  std::string bk = *root / "bk\\";
  MakeTree(bk + "save", SampleSave("current"));
  // Has the name of a proper backup but lies one level too high, so only its place can rule it
  // out. The first entry below leads here.
  MakeTree(*root / "1@2@3  4@5@6", {{"victim", "outside"}});
  MakeTree(*root / "victim", {{"victim", "outside"}});
  // Has five parts, enough to be listed, but they are not the numbers of a date and time.
  MakeTree(bk + "my@old@save@copy@x", {{"mine", "not a backup"}});
  // Gives the second entry an existing folder to climb out of: bk\2013@5@23  9@5@7\..\..\victim
  // resolves to root\victim.
  MakeTree(bk + kName, {{"inside", "a backup"}});
  OpenWith(bk);
  SetProtection(false);
  const char* entries[] = {
      "..\\1/2/3  4:5:6",
      "2013/5/23  9:5:7\\..\\..\\victim",
      "my/old/save:copy:x",
      "C:/1/2  3:4:5",
      "/",
      "",
  };
  // Reads from the root and not just from bk, so a removal outside the backup folder shows up too.
  Tree before = ReadTree(root->path());
  for (const char* e : entries) {
    SCOPED_TRACE(e);
    saves::ClearEntries(mw->saves);
    AddEntry(e);
    // A genuine backup is listed but not selected; neither it nor its folder may go in place of
    // the bad entry.
    AddEntry(kEntry);
    Select({0});
    Click(mw::按钮_删除);
    EXPECT_EQ(ReadTree(root->path()), before);
    EXPECT_EQ(Entries(), (std::vector<std::string>{e, kEntry}));
  }
}

// With no save parent known the backup folder is empty: nothing relative to the
// current folder is ever removed.
TEST_F(DeleteTest, NoBackupFolderRemovesNothing) {
  OpenWith("");
  TempDir cwd("cwd");
  wchar_t old[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, old);
  SetCurrentDirectoryW(W(cwd.path()).c_str());
  // An empty backup folder joined with this name gives a relative path, which would lead exactly
  // here.
  MakeTree(cwd / kName, {{"x", "y"}});
  SetProtection(false);
  AddEntry(kEntry);
  Select({0});
  Click(mw::按钮_删除);
  Click(mw::按钮_读取);
  // Done before the checks and before cwd is destroyed, since Windows does not remove a folder
  // that is the current folder of a process.
  SetCurrentDirectoryW(old);
  EXPECT_TRUE(IsDir(cwd / kName));
  EXPECT_EQ(Entries(), std::vector<std::string>{kEntry});
}

TEST_F(RestoreTest, HelpExplainsAndFocusesTheList) {
  OpenWithBackup();
  ShowWindow(mw->hwnd, SW_SHOW);
  SetForegroundWindow(mw->hwnd);
  Click(mw::按钮4);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text,
            "本功能仅为备份存档.. 并非保存游戏\r\n..游戏会在每天早晨自动存档\r\n\r\n如需即时保存游戏,请使用[嵌入式一键存档]");
  EXPECT_EQ(prompter.messages[0].title, "");
  // GetFocus reports only the focus of the calling thread, so this relies on the window belonging
  // to the test's thread.
  EXPECT_EQ(GetFocus(), mw->Ctl(mw::列表框1));
}

class ProtectionTest : public BackupTest {};

TEST_F(ProtectionTest, StoredAtStartAndAppliedToTheMenu) {
  // A missing value counts as on and is written back as "1"; a stored "0" survives the start and
  // leaves the menu item unchecked.
  struct {
    const char* stored;  // nullptr: missing
    bool checked;
    const char* after;
  } cases[] = {{nullptr, true, "1"}, {"1", true, "1"}, {"0", false, "0"}};
  for (auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "missing");
    set::PrepareDataFolder();
    if (c.stored)
      SetSetting("BackUpProtect", c.stored);
    else
      set::Del("BackUpProtect");
    OpenMain();
    EXPECT_EQ(ProtectionOn(), c.checked);
    EXPECT_EQ(Setting("BackUpProtect"), c.after);
    // The setting is applied when the window opens, so each value needs a window of its own.
    CloseMain();
  }
}

TEST_F(ProtectionTest, MenuWritesTheRedirectedSettingsFile) {
  OpenMain();
  ASSERT_TRUE(ProtectionOn());
  TempDir cfg("cfg");
  // Written while the window is already open, so the menu command must look up the redirection
  // when it saves, not just at the start.
  set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg.path());
  RunCommand(*mw, mi::读取删除保护);
  EXPECT_FALSE(ProtectionOn());
  EXPECT_EQ(set::Read(cfg / "config.ini", "Config", "BackUpProtect"), "0");
  RunCommand(*mw, mi::读取删除保护);
  EXPECT_TRUE(ProtectionOn());
  EXPECT_EQ(set::Read(cfg / "config.ini", "Config", "BackUpProtect"), "1");
  // Undone while cfg still exists, so the default file does not go on pointing to a removed
  // folder.
  set::Remove(set::DefaultFile(), set::kSection, "iniPath");
}

}  // namespace
}  // namespace lk::test
