// The game root, the save folder rules and the path setup dialog, on real controls.
#include <windows.h>
#include <shlobj.h>

#include "base/ids.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/os_name.h"
#include "base/settings.h"
#include "base/winbuild.h"
#include "base/wintext.h"
#include "game/game.h"
#include "saves/path_dialog.h"
#include "saves/save_folders.h"
#include "support.h"

namespace lk::test {
namespace {

// Checks how a save folder and a game root are chosen, stored and read back, by clicking real
// controls and comparing what the path box, the location record and the settings then hold. A test
// queues its answers and folders in the scripted prompter before it clicks, since the click runs
// the handler at once. A restart is played by closing and reopening the main window, so what
// survives came from storage. Table rows share the fixture, so the state one row leaves is where
// the next one starts.
const std::string kXp = "Microsoft Windows XP";
const std::string kVista = "Microsoft Windows Vista";
const std::string k7 = "Microsoft Windows 7";

// Returns the folder with a closing backslash, so the helpers below can append names directly. The
// last argument, FALSE, keeps Windows from creating a missing folder. EXPECT is used because
// ASSERT cannot return from a function that yields a value.
std::string SpecialFolder(int csidl) {
  wchar_t buf[MAX_PATH] = {};
  EXPECT_TRUE(SHGetSpecialFolderPathW(nullptr, buf, csidl, FALSE));
  return A(buf) + "\\";
}
std::string Profile() { return SpecialFolder(CSIDL_PROFILE); }
std::string Documents() { return SpecialFolder(CSIDL_PERSONAL); }

std::string Beta11Folder() { return Documents() + "Klei\\DoNotStarve\\"; }
// The local data folder is spelled out from the profile for both layouts. Windows itself would
// name only the one of the system the tests run on, while the tests change the system name from
// row to row.
std::string FltXp() { return Profile() + "Local Settings\\Application Data\\FLT\\Steam\\211670\\"; }
std::string FltNew() { return Profile() + "AppData\\Local\\FLT\\Steam\\211670\\"; }
std::string SkidXp() { return Profile() + "Local Settings\\Application Data\\SKIDROW\\219740\\"; }
std::string SkidNew() { return Profile() + "AppData\\Local\\SKIDROW\\219740\\"; }

// The launcher as built, which the program carries inside itself.
std::string LauncherImage() {
  wchar_t self[MAX_PATH] = {};
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring dir(self);
  // Cuts the path at its last backslash, which goes too: C:\t\tests.exe becomes C:\t. The launcher
  // must therefore lie beside the test program.
  dir.resize(dir.find_last_of(L'\\'));
  return ReadFile(A(dir) + "\\Larderkeep_DSLauncher.exe");
}

const char kGenuineText[] =
    "窝是盗版所以不知道正版存档路径真是对不起啊 (/°д°)/\r\n\r\n不过 似乎是在 "
    "X:\\Steam\\userdata\\随机数字\\219740\\remote 没错吧\r\n\r\n请选择[remote]文件夹的 上级文件夹。";

// Adds shortcuts for the path dialog to the common fixture. They reach the dialog through mw, so
// OpenMain has to run before any of them.
class LocationTest : public AppTest {
 protected:
  // The interface switch and the conversion direction are not part of the window. Left on by one
  // test, they would turn the texts a later test compares into traditional ones.
  void TearDown() override {
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
    AppTest::TearDown();
  }

  // Hands over the address of the string, so callers pass the file-level constants, which live
  // until the program ends.
  void UseOs(const std::string& name) { SetOsNameForTests(&name); }
  // Plays a restart. Anything held only in the window's memory is lost, and control handles
  // fetched earlier are no longer valid.
  MainWindow& Reopen() {
    CloseMain();
    return OpenMain();
  }

  // PathDialog makes the dialog if it is not there yet, as after a start with a stored edition. A
  // test that wants to see it absent must read mw->saves.pathDialog instead.
  HWND Dlg(int id) { return GetDlgItem(saves::PathDialog(mw->saves), id); }
  // SendMessage returns only after the click has been handled, so results can be checked on the
  // next line. Folders and answers must be queued beforehand.
  void Click(int id) { SendMessageW(Dlg(id), BM_CLICK, 0, 0); }
  bool On(int id) { return IsChecked(Dlg(id)); }
  std::string Box() { return GetText(Dlg(pd::编辑框1)); }
  std::string Status() { return GetText(mw->Ctl(mw::标签1)); }
  // Which version radio is checked: 单选框1, 单选框2 or 0.
  int VersionRadio() {
    EXPECT_FALSE(On(pd::单选框1) && On(pd::单选框2));
    // 0 stands for no version at all, the state after a manual choice. The check above it fails
    // the test if both radios are on.
    return On(pd::单选框1) ? pd::单选框1 : On(pd::单选框2) ? pd::单选框2 : 0;
  }
  void ExpectRadiosEnabled(bool on) {
    for (int id : {pd::单选框1, pd::单选框2, pd::单选框4, pd::单选框5})
      EXPECT_EQ(IsEnabled(Dlg(id)), on) << id;
  }
  // Puts the dialog into the manual state, as if "正版" had been chosen before.
  void PretendGenuine() {
    // Setting the flag alone would leave the radios as they were; ShowPathChoice brings them in
    // line with it. The click that follows then has a manual state to undo.
    mw->saves.choice.genuine = true;
    saves::ShowPathChoice(mw->saves);
  }
};

TEST_F(LocationTest, EditionRadiosSetSaveFolderForEachSystem) {
  struct Row {
    const std::string* os;
    int radio;
    std::string parent, leaf, version;
  } rows[] = {
      {&kXp, pd::单选框2, FltXp(), "remote", "10-"},
      {&kVista, pd::单选框2, FltNew(), "remote", "10-"},
      {&k7, pd::单选框2, FltNew(), "remote", "10-"},
      {&kXp, pd::单选框1, Beta11Folder(), "save", "11+"},
      {&k7, pd::单选框1, Beta11Folder(), "save", "11+"},
  };
  OpenMain();
  for (const Row& r : rows) {
    SCOPED_TRACE(*r.os + " " + r.version);
    UseOs(*r.os);
    PretendGenuine();
    // Set by hand before the click, so that finding it false afterwards proves the handler marked
    // the backup list for refilling.
    mw->saves.backup.listFilled = true;
    Click(r.radio);
    EXPECT_EQ(Box(), r.parent);
    EXPECT_EQ(mw->saves.loc.saveParent, r.parent);
    EXPECT_EQ(mw->saves.loc.saveLeaf, r.leaf);
    EXPECT_EQ(mw->saves.loc.SaveFolder(), r.parent + r.leaf);
    EXPECT_EQ(Setting("GameVersion"), r.version);
    EXPECT_EQ(VersionRadio(), r.radio);
    EXPECT_TRUE(On(pd::单选框4));
    EXPECT_FALSE(On(pd::单选框5));
    EXPECT_FALSE(mw->saves.backup.listFilled);
  }

  // "盗版" after a manual choice goes back to Beta 11.
  prompter.folders.push_back("D:\\Steam\\userdata\\1234\\219740");
  // Uses the folder queued just above. The assertion that follows makes sure the version radios
  // are really clear, or the return to Beta 11 would prove nothing.
  Click(pd::单选框5);
  ASSERT_EQ(VersionRadio(), 0);
  Click(pd::单选框4);
  EXPECT_EQ(VersionRadio(), pd::单选框1);
  EXPECT_FALSE(On(pd::单选框5));
  EXPECT_EQ(Box(), Beta11Folder());
  EXPECT_EQ(mw->saves.loc.saveLeaf, "save");
  EXPECT_EQ(Setting("GameVersion"), "11+");
}

TEST_F(LocationTest, ManualChoiceTakesTheFolderAboveRemote) {
  // The stored parent must end in exactly one backslash, because the leaf is appended to it
  // directly. A folder chosen without one gains it, while one that has it, such as E:\, stays as
  // it is.
  struct Row {
    std::string chosen, parent;
  } rows[] = {
      {"D:\\Steam\\userdata\\1234\\219740", "D:\\Steam\\userdata\\1234\\219740\\"},
      {"D:\\Steam\\userdata\\1234\\219740\\", "D:\\Steam\\userdata\\1234\\219740\\"},
      {"E:\\", "E:\\"},
      // 運 is DF 5C: its trail byte must not pass for a closing backslash.
      {"D:\\存档\\運", "D:\\存档\\運\\"},
      {"D:\\" + TrickyName() + "\\219740", "D:\\" + TrickyName() + "\\219740\\"},
  };
  OpenMain();
  // Starts from Beta 11, so the first manual choice has a version radio to clear.
  Click(pd::单选框1);
  for (const Row& r : rows) {
    SCOPED_TRACE(r.chosen);
    prompter.messages.clear();
    prompter.folderPrompts.clear();
    prompter.folders.push_back(r.chosen);
    mw->saves.backup.listFilled = true;
    // From the second row on this radio is already checked, and clicking it must still ask for a
    // folder again.
    Click(pd::单选框5);
    ASSERT_EQ(prompter.messages.size(), 1u);
    EXPECT_EQ(prompter.messages[0].text, kGenuineText);
    EXPECT_EQ(prompter.messages[0].title, "请手动指定存档路径。");
    ASSERT_EQ(prompter.folderPrompts.size(), 1u);
    EXPECT_EQ(prompter.folderPrompts[0], "请选择存档文件夹。\r\n*可能* 叫做[219740]?");
    EXPECT_EQ(Box(), r.parent);
    EXPECT_EQ(mw->saves.loc.saveParent, r.parent);
    EXPECT_EQ(mw->saves.loc.saveLeaf, "remote");
    EXPECT_EQ(Setting("GameVersion"), "Other");
    EXPECT_EQ(Setting("SaveFilePath"), r.parent);
    EXPECT_EQ(VersionRadio(), 0);
    EXPECT_TRUE(On(pd::单选框5));
    EXPECT_FALSE(mw->saves.backup.listFilled);
  }

  // The manual texts go through the traditional interface when it is on.
  SetTraditionalInterface(true);
  SetCurrentDirection(kConvToTraditional);
  prompter.messages.clear();
  // No folder is queued, so the folder choice is cancelled; the message shown before it is all
  // that counts here.
  Click(pd::单选框5);
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].title, ConvertText("请手动指定存档路径。", kConvToTraditional));
  // Guards the line above: if the conversion changed nothing, both sides there would be the same
  // simplified text and the test would pass for no reason.
  EXPECT_NE(prompter.messages[0].title, "请手动指定存档路径。");
}

TEST_F(LocationTest, CancelledManualChoiceRestoresThePreviousEdition) {
  struct Row {
    std::string version;
    const std::string* os;
    int radio;
    std::string box;
  } rows[] = {
      {"10-", &kXp, pd::单选框2, FltXp()},
      // Vista: the preset leaves the box empty, the Beta10 handler's default fills it.
      {"10-", &kVista, pd::单选框2, FltNew()},
      {"11+", &k7, pd::单选框1, Beta11Folder()},
      {"Other", &k7, 0, ""},
  };
  OpenMain();  // prepares the data folder for the settings below
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version + " " + *r.os);
    UseOs(*r.os);
    SetSetting("GameVersion", r.version);
    SetSetting("SaveFilePath", "D:\\Steam\\userdata\\1\\219740\\");
    Reopen();
    // A copy taken before the click, to compare with afterwards. Box and location are checked
    // apart because they can differ: in the Vista row the box ends up with the FLT folder while
    // saveParent keeps the empty value from the start.
    const saves::SaveLocation before = mw->saves.loc;
    mw->saves.backup.listFilled = true;
    prompter.folderPrompts.clear();
    Click(pd::单选框5);  // no folder queued: the dialog is cancelled
    EXPECT_EQ(prompter.folderPrompts.size(), 1u);
    EXPECT_EQ(VersionRadio(), r.radio);
    EXPECT_TRUE(On(pd::单选框4));
    EXPECT_FALSE(On(pd::单选框5));
    EXPECT_EQ(Box(), r.box);
    EXPECT_EQ(Setting("GameVersion"), r.version);
    EXPECT_EQ(mw->saves.loc.saveParent, before.saveParent);
    EXPECT_EQ(mw->saves.loc.saveLeaf, before.saveLeaf);
    // A cancelled choice leaves the location alone, so the backup list still counts as filled.
    EXPECT_TRUE(mw->saves.backup.listFilled);
  }
}

TEST_F(LocationTest, SkidrowOverridesTheEditionWhileChecked) {
  struct Row {
    const std::string* os;
    int radio;  // the edition chosen before; 0: manual choice
    std::string skid, after, afterLeaf;
  } rows[] = {
      {&kXp, pd::单选框2, SkidXp(), FltXp(), "remote"},
      {&kVista, pd::单选框1, SkidNew(), Beta11Folder(), "save"},
      {&k7, 0, SkidNew(), "D:\\" + TrickyName() + "\\219740\\", "remote"},
  };
  OpenMain();
  for (const Row& r : rows) {
    SCOPED_TRACE(*r.os);
    UseOs(*r.os);
    if (r.radio) {
      // Works because the row before ended with the SKIDROW box cleared and the radios enabled
      // again.
      Click(r.radio);
    } else {
      prompter.folders.push_back("D:\\" + TrickyName() + "\\219740");
      Click(pd::单选框5);
    }
    // Remembered so that the check after clearing the box can show that the override never
    // replaced the stored edition.
    std::string version = Setting("GameVersion");

    mw->saves.backup.listFilled = true;
    Click(pd::选择框1);
    ASSERT_TRUE(On(pd::选择框1));
    // The stored word is spelled "ture", here and in the restart step below. Settings files hold
    // this spelling, so it has to stay the same wherever it is written or compared.
    EXPECT_EQ(Setting("SKIDROW"), "ture");
    EXPECT_EQ(Box(), r.skid);
    EXPECT_EQ(mw->saves.loc.SaveFolder(), r.skid + "Storage");
    EXPECT_FALSE(mw->saves.backup.listFilled);
    ExpectRadiosEnabled(false);

    mw->saves.backup.listFilled = true;
    Click(pd::选择框1);
    ASSERT_FALSE(On(pd::选择框1));
    EXPECT_EQ(Setting("SKIDROW"), "false");
    ExpectRadiosEnabled(true);
    // Clearing the box brings back the folder of the earlier edition. In the last row that is the
    // hand-picked folder with "remote", so the manual choice has to outlast the override.
    EXPECT_EQ(Box(), r.after);
    EXPECT_EQ(mw->saves.loc.SaveFolder(), r.after + r.afterLeaf);
    EXPECT_EQ(Setting("GameVersion"), version);
    EXPECT_EQ(On(pd::单选框5), r.radio == 0);
    EXPECT_EQ(On(pd::单选框4), r.radio != 0);
    EXPECT_FALSE(mw->saves.backup.listFilled);
  }

  // Stored "ture" applies at the next start, over the stored edition.
  UseOs(kXp);
  SetSetting("SKIDROW", "ture");
  // The last row left "Other" and its own folder in the settings, yet the SKIDROW folder must win
  // after the restart.
  Reopen();
  EXPECT_TRUE(On(pd::选择框1));
  ExpectRadiosEnabled(false);
  EXPECT_EQ(Box(), SkidXp());
  EXPECT_EQ(mw->saves.loc.SaveFolder(), SkidXp() + "Storage");
}

TEST_F(LocationTest, StartPresetFollowsStoredEditionAndSystem) {
  struct Row {
    std::string version;
    const std::string* os;
    std::string box, leaf;
    int radio;
    bool genuine;
  } rows[] = {
      {"10-", &kXp, FltXp(), "remote", pd::单选框2, false},
      {"10-", &k7, FltNew(), "remote", pd::单选框2, false},
      {"10-", &kVista, "", "remote", pd::单选框2, false},
      {"11+", &kVista, Beta11Folder(), "save", pd::单选框1, false},
      {"Other", &kXp, "D:\\" + TrickyName() + "\\219740\\", "remote", 0, true},
      {"", &k7, "", "", 0, false},
  };
  OpenMain();  // prepares the data folder for the settings below
  for (const Row& r : rows) {
    SCOPED_TRACE(r.version + " " + *r.os);
    UseOs(*r.os);
    SetSetting("GameVersion", r.version);
    // Stored for every row, though only "Other" may use it. The remaining rows show that a fixed
    // edition, or none, ignores a leftover path.
    SetSetting("SaveFilePath", "D:\\" + TrickyName() + "\\219740\\");
    Reopen();
    EXPECT_EQ(Box(), r.box);
    EXPECT_EQ(mw->saves.loc.saveParent, r.box);
    EXPECT_EQ(mw->saves.loc.saveLeaf, r.leaf);
    EXPECT_EQ(VersionRadio(), r.radio);
    EXPECT_EQ(On(pd::单选框5), r.genuine);
    EXPECT_EQ(On(pd::单选框4), !r.genuine);
    // A first run shows the setup dialog, otherwise the main window.
    EXPECT_EQ(IsWindowVisible(mw->hwnd) != 0, !r.version.empty());
    // The Box call above has already made the dialog, so for a stored edition this checks that it
    // is hidden, not that it is absent.
    EXPECT_EQ(IsWindowVisible(mw->saves.pathDialog) != 0, r.version.empty());
  }
}

TEST_F(LocationTest, SaveStatusLabelFollowsTheFolders) {
  TempDir dir;
  const std::string parent = dir / TrickyName() + "\\219740\\";
  OpenMain();
  // The folder does not exist yet; a manual choice is accepted all the same, and the status label
  // is what reports the missing folder.
  prompter.folders.push_back(parent);
  Click(pd::单选框5);
  ASSERT_EQ(Box(), parent);

  // The steps build on each other: no folder, then the parent, then a file named "remote", then a
  // real "remote" folder, then nothing again. Reordering them changes what each one finds on disk.
  struct Step {
    std::function<void()> change;
    std::string text;
    COLORREF color;
  } steps[] = {
      {[] {}, "目录无效", RGB(128, 0, 0)},
      {[&] { CreateDir(dir / TrickyName()); CreateDir(parent); }, "未曾存档", RGB(128, 128, 255)},
      {[&] { WriteFile(parent + "remote", "not a folder"); }, "未曾存档", RGB(128, 128, 255)},
      {[&] { RemoveFile(parent + "remote"); CreateDir(parent + "remote"); }, "获取成功", RGB(0, 128, 0)},
      {[&] { RemoveTree(dir / TrickyName()); }, "目录无效", RGB(128, 0, 0)},
  };
  for (const Step& s : steps) {
    s.change();
    // Runs the status timer by hand, so the label is up to date without waiting for the interval.
    RunTimer(*mw, kStatusTimer);
    EXPECT_EQ(Status(), s.text);
    EXPECT_EQ(mw->saves.statusColor, s.color) << s.text;
  }

  // The last step removed the tree, so it is built again one level at a time before the converted
  // text is checked.
  CreateDir(dir / TrickyName());
  CreateDir(parent);
  CreateDir(parent + "remote");
  SetTraditionalInterface(true);
  SetCurrentDirection(kConvToTraditional);
  RunTimer(*mw, kStatusTimer);
  EXPECT_EQ(Status(), ConvertText("获取成功", kConvToTraditional));
  EXPECT_NE(Status(), "获取成功");
  EXPECT_EQ(mw->saves.statusColor, RGB(0, 128, 0));
}

TEST_F(LocationTest, FolderExistsComparesNamesExactly) {
  TempDir dir;
  // Rows cover a closing backslash, a name whose last byte equals a backslash, a partial name and
  // an empty path. "SAVE" must fail although Windows file lookup ignores case, so a plain
  // existence query would not be enough.
  const std::string tricky = dir / TrickyName();
  const std::string endsIn5C = tricky + "\\存档運";  // last byte 0x5C
  ASSERT_TRUE(CreateDir(tricky));
  ASSERT_TRUE(CreateDir(endsIn5C));
  ASSERT_TRUE(CreateDir(tricky + "\\save"));
  WriteFile(tricky + "\\file", "x");
  struct Row {
    std::string path;
    bool exists;
  } rows[] = {
      {tricky, true},
      {tricky + "\\", true},
      {endsIn5C, true},
      {endsIn5C + "\\", true},
      {tricky + "\\save", true},
      {tricky + "\\SAVE", false},  // names compare byte for byte
      {tricky + "\\sav", false},
      {tricky + "\\file", false},  // a file is no folder
      {tricky + "\\missing", false},
      {tricky + "\\missing\\save", false},
      {"", false},
  };
  for (const Row& r : rows) EXPECT_EQ(saves::FolderExists(r.path), r.exists) << r.path;
}

TEST_F(LocationTest, EnsureGameRootAsksOnceAndWritesTheLauncher) {
  TempDir dir;
  const std::string root = dir / TrickyName();
  const std::string noGame = dir / "no game";
  ASSERT_TRUE(CreateDir(root));
  ASSERT_TRUE(CreateDir(root + "\\bin"));
  WriteFile(root + "\\bin\\dontstarve_steam.exe", "game");
  WriteFile(root + "\\bin\\Larderkeep_DSLauncher.exe", "an older launcher");
  // Has a bin folder but no game program in it, so the refusal below can only come from the
  // missing program.
  ASSERT_TRUE(CreateDir(noGame));
  ASSERT_TRUE(CreateDir(noGame + "\\bin"));
  const std::string launcher = LauncherImage();
  // An image that could not be read would be short or empty, and the comparison with the written
  // launcher would then mean little.
  ASSERT_GT(launcher.size(), 1000u);

  struct Row {
    int answer;
    std::string folder;
    bool result;
    const char* reply;  // message after the question, nullptr for none
  } rows[] = {
      {IDCANCEL, root, false, nullptr},
      {IDOK, "", false, "设置失败。"},
      {IDOK, noGame, false, "设置失败。"},
      {IDOK, root, true, "设置成功。"},
  };
  OpenMain();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.folder);
    prompter.messages.clear();
    prompter.folderPrompts.clear();
    // Assigned rather than appended, because the cancelled row leaves its folder unused and it
    // must not reach the next row.
    prompter.answers = {r.answer};
    prompter.folders = {r.folder};
    EXPECT_EQ(saves::AskGameRoot(mw->game), r.result);
    ASSERT_EQ(prompter.messages.size(), r.reply ? 2u : 1u);
    EXPECT_EQ(prompter.messages[0].text, "本功能需要指定一次游戏根目录。");
    EXPECT_EQ(prompter.messages[0].title, "");
    // Compares only the button set and the default button, so the icon is left free. MB_OKCANCEL
    // alone also means that OK is the default.
    EXPECT_EQ(prompter.messages[0].type & (MB_TYPEMASK | MB_DEFMASK), UINT(MB_OKCANCEL));
    if (r.reply) {
      EXPECT_EQ(prompter.messages[1].text, r.reply);
      EXPECT_EQ(prompter.messages[1].title, "");
      ASSERT_EQ(prompter.folderPrompts.size(), 1u);
      EXPECT_EQ(prompter.folderPrompts[0], "请选择饥荒主目录。");
    } else {
      EXPECT_TRUE(prompter.folderPrompts.empty());
    }
    EXPECT_EQ(mw->game.gameRoot, r.result ? root : "");
    EXPECT_EQ(Setting("GamePath"), r.result ? root : "");
    // The older launcher has to survive a refused or cancelled choice and be replaced only when
    // the root is accepted.
    EXPECT_EQ(ReadFile(root + "\\bin\\Larderkeep_DSLauncher.exe"),
              r.result ? launcher : "an older launcher");
  }
  EXPECT_FALSE(FileExists(noGame + "\\bin\\Larderkeep_DSLauncher.exe"));

  // Known now, also after a restart: no more questions.
  prompter.messages.clear();
  EXPECT_TRUE(saves::AskGameRoot(mw->game));
  Reopen();
  EXPECT_EQ(mw->game.gameRoot, root);
  EXPECT_TRUE(saves::AskGameRoot(mw->game));
  EXPECT_TRUE(prompter.messages.empty());

  // A stored root that lost the game is forgotten at start.
  RemoveFile(root + "\\bin\\dontstarve_steam.exe");
  // The start-up looks for the game program again, and both the value in memory and the stored
  // setting are cleared when it is gone.
  Reopen();
  EXPECT_EQ(mw->game.gameRoot, "");
  EXPECT_EQ(Setting("GamePath"), "");
}

// Both frames show: every control, the inner box included, lies above the outer box.
TEST_F(LocationTest, InnerGroupBoxStaysAboveTheOuterOne) {
  OpenMain();
  auto depth = [&](int id) {
    int n = 0;
    // Walks the child windows from the top of the stacking order down, so 0 is the topmost control
    // and a smaller number means nearer the viewer.
    for (HWND h = GetWindow(saves::PathDialog(mw->saves), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT), ++n)
      if (h == Dlg(id)) return n;
    return -1;
  };
  // Needed first, since a box that was not found would give -1 and pass as lying above the outer
  // one.
  ASSERT_GE(depth(pd::分组框2), 0);
  EXPECT_LT(depth(pd::分组框2), depth(pd::分组框1));
  for (int id : {pd::单选框4, pd::单选框5}) EXPECT_LT(depth(id), depth(pd::分组框2)) << id;
  for (int id : {pd::单选框1, pd::编辑框1, pd::选择框1}) EXPECT_LT(depth(id), depth(pd::分组框1)) << id;
}

// With an edition stored the dialog is made only when "重设路径" first needs it, and then
// shows what the start-up chose.
TEST_F(LocationTest, TheDialogIsMadeWhenFirstShown) {
  OpenMain();
  SetSetting("GameVersion", "11+");
  Reopen();
  // Reads the field directly, because the Dlg helpers would make the dialog and spoil the check.
  EXPECT_EQ(mw->saves.pathDialog, nullptr);
  ASSERT_TRUE(IsWindowVisible(mw->hwnd));
  SendMessageW(mw->Ctl(mw::按钮1), BM_CLICK, 0, 0);  // "重设路径"
  ASSERT_NE(mw->saves.pathDialog, nullptr);
  EXPECT_TRUE(IsWindowVisible(mw->saves.pathDialog));
  EXPECT_FALSE(IsWindowVisible(mw->hwnd));
  EXPECT_EQ(VersionRadio(), pd::单选框1);
  EXPECT_TRUE(On(pd::单选框4));
  EXPECT_EQ(Box(), Beta11Folder());
  EXPECT_EQ(GetText(Dlg(pd::单选框1)), "Beta11版及以上");
}

TEST_F(LocationTest, ConfirmShowsMainWindowAndResetPathGoesBack) {
  OpenMain();
  ASSERT_TRUE(IsWindowVisible(mw->saves.pathDialog));
  ASSERT_FALSE(IsWindowVisible(mw->hwnd));

  // "确认" with no edition: the main window anyway, an invalid folder, nothing stored.
  mw->SetTimerInterval(kStatusTimer, 0);
  Click(pd::按钮1);
  EXPECT_FALSE(IsWindowVisible(mw->saves.pathDialog));
  EXPECT_TRUE(IsWindowVisible(mw->hwnd));
  // The timer was stopped just before the click, so finding it running shows that confirming
  // started it.
  EXPECT_TRUE(mw->TimerRunning(kStatusTimer));
  EXPECT_TRUE(mw->saves.backup.listFilled);
  RunTimer(*mw, kStatusTimer);
  EXPECT_EQ(Status(), "目录无效");
  EXPECT_EQ(Setting("GameVersion"), "");

  SendMessageW(mw->Ctl(mw::按钮1), BM_CLICK, 0, 0);  // "重设路径"
  EXPECT_FALSE(mw->TimerRunning(kStatusTimer));
  EXPECT_FALSE(IsWindowVisible(mw->hwnd));
  EXPECT_TRUE(IsWindowVisible(mw->saves.pathDialog));

  Click(pd::单选框1);
  Click(pd::按钮1);
  EXPECT_TRUE(IsWindowVisible(mw->hwnd));
  EXPECT_TRUE(mw->TimerRunning(kStatusTimer));
  EXPECT_EQ(Setting("GameVersion"), "11+");

  // Closing the setup dialog ends the program's main window too.
  SendMessageW(mw->Ctl(mw::按钮1), BM_CLICK, 0, 0);
  SendMessageW(saves::PathDialog(mw->saves), WM_CLOSE, 0, 0);
  EXPECT_EQ(Main(), nullptr);
  // The main window has ended, so the fixture must not keep a pointer to it for its teardown.
  mw = nullptr;
}

// A game installed at the root of a drive: chosen as "Q:\", kept as "Q:", and the game
// starts from Q:\bin. Q: is a drive of the test prefix (see scripts/wine-env.sh).
TEST_F(LocationTest, AGameRootAtADriveRootIsKeptAndStarts) {
  ASSERT_NE(GetFileAttributesW(L"Q:\\"), INVALID_FILE_ATTRIBUTES) << "the test drive Q: is missing";
  CreateDir("Q:\\bin");
  WriteFile("Q:\\bin\\dontstarve_steam.exe", "game");
  // Clears a launcher left by an earlier run, so that finding one below proves this run wrote it.
  RemoveFile("Q:\\bin\\Larderkeep_DSLauncher.exe");
  OpenMain();
  prompter.answers = {IDOK};
  prompter.folders = {"Q:\\"};
  EXPECT_TRUE(saves::AskGameRoot(mw->game));
  // The closing backslash is dropped because paths are built as root plus \bin: "Q:" gives Q:\bin,
  // where "Q:\" would give a doubled backslash.
  EXPECT_EQ(mw->game.gameRoot, "Q:");
  EXPECT_EQ(Setting("GamePath"), "Q:");
  EXPECT_TRUE(FileExists("Q:\\bin\\Larderkeep_DSLauncher.exe"));
  game::RunOrRestart(mw->game);
  // The start is finished by work that goes on after RunOrRestart returns, so the list of started
  // programs is read only after this wait.
  EXPECT_TRUE(PumpUntilWorkDone());
  EXPECT_EQ(started, std::vector<std::string>{"Q:\\bin\\Larderkeep_DSLauncher.exe"});
  Reopen();
  EXPECT_EQ(mw->game.gameRoot, "Q:");
  // The drive is not a TempDir that cleans up after itself, so the folder is removed by hand.
  RemoveTree("Q:\\bin");
}

}  // namespace
}  // namespace lk::test

namespace lk::test {
namespace {

// Notes what the files hold at the moment "设置成功。" shows.
class WitnessPrompter : public ScriptedPrompter {
 public:
  // The last two are filled when the success message appears and stay empty if it never does.
  // launcherPath must be set before that.
  std::string launcherPath, launcherAtSuccess, gamePathAtSuccess;
  int Message(const std::string& text, const std::string& title, UINT type) override {
    // Tests for the opening words only, so the longer success message that adds a launcher notice
    // counts too. The files are read before the call is passed on, which catches them as they are
    // when the player would see the message.
    if (text.rfind("设置成功。", 0) == 0) {
      launcherAtSuccess = ReadFile(launcherPath);
      gamePathAtSuccess = settings::Get("GamePath");
    }
    return ScriptedPrompter::Message(text, title, type);
  }
};

// "设置成功。" comes after the setting is written and only when the game can start;
// otherwise the player is told which file could not be written and no game root is set.
// A bin folder that keeps no launcher still lets the game start directly, and says so.
TEST_F(LocationTest, GameRootIsSetOnlyOnceItsFilesAreWritten) {
  TempDir dir;
  const std::string root = dir / TrickyName();
  const std::string launcher = root + "\\bin\\Larderkeep_DSLauncher.exe";
  ASSERT_TRUE(CreateDir(root));
  ASSERT_TRUE(CreateDir(root + "\\bin"));
  WriteFile(root + "\\bin\\dontstarve_steam.exe", "game");
  WitnessPrompter witness;
  witness.launcherPath = launcher;
  SetPrompter(&witness);
  // Puts the usual prompter back even when an ASSERT leaves the test early. Declared after the
  // witness, it is destroyed first, so the witness is still alive while it is being replaced.
  struct Back {
    ScriptedPrompter* to;
    ~Back() { SetPrompter(to); }
  } back{&prompter};
  OpenMain();
  const std::string config = settings::File();
  ASSERT_TRUE(FileExists(config));

  {
    // The launcher held, as a scanner holds a new exe: the game's own program starts.
    WriteFile(launcher, "an older launcher");
    // A share mode of 0 makes any other attempt to open the file fail until the handle is closed,
    // which is how the launcher is kept from being replaced.
    HANDLE h = CreateFileW(W(launcher).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    witness.answers = {IDOK};
    witness.folders = {root};
    EXPECT_TRUE(saves::AskGameRoot(mw->game));
    CloseHandle(h);
    EXPECT_EQ(witness.LastText(), "设置成功。\r\n启动器无法写入游戏的bin文件夹，游戏将直接启动:\r\n" + launcher);
    EXPECT_EQ(witness.gamePathAtSuccess, root);
    EXPECT_EQ(mw->game.gameRoot, root);
    // Forgets the root in memory and in the settings; otherwise the next AskGameRoot would return
    // at once without asking.
    mw->game.gameRoot.clear();
    settings::Del("GamePath");
  }

  struct Row {
    std::string held;  // opened without sharing while the root is chosen
    std::string why;
  } rows[] = {
      {config, "无法写入配置文件:\r\n" + config},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.held);
    // The configuration file is known to exist by now, so this only serves a row whose file is
    // missing and could not be opened for holding.
    if (!FileExists(r.held)) WriteFile(r.held, "an older launcher");
    HANDLE h = CreateFileW(W(r.held).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    witness.messages.clear();
    witness.answers = {IDOK};
    witness.folders = {root};
    EXPECT_FALSE(saves::AskGameRoot(mw->game));
    CloseHandle(h);
    ASSERT_EQ(witness.messages.size(), 2u);
    EXPECT_EQ(witness.messages[1].text, "设置失败。\r\n" + r.why);
    EXPECT_EQ(witness.messages[1].title, "错误");
    EXPECT_EQ(mw->game.gameRoot, "");
    EXPECT_EQ(Setting("GamePath"), "");
  }

  witness.messages.clear();
  witness.answers = {IDOK};
  witness.folders = {root};
  EXPECT_TRUE(saves::AskGameRoot(mw->game));
  EXPECT_EQ(witness.LastText(), "设置成功。");
  // The whole new launcher was already on disk when success was announced, not written afterwards.
  EXPECT_EQ(witness.launcherAtSuccess, LauncherImage());
  EXPECT_EQ(witness.gamePathAtSuccess, root);
  EXPECT_EQ(mw->game.gameRoot, root);
  // Closes the window while the witness is still the prompter; the guard and the witness go out of
  // scope only after this.
  CloseMain();
}

}  // namespace
}  // namespace lk::test
