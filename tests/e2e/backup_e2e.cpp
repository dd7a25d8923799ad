// Backups made, restored and deleted through the real program's buttons.
#include "common/test_util.h"
#include <windows.h>
#include <shlobj.h>

#include <algorithm>
#include <vector>

#include <gtest/gtest.h>

#include "base/ids.h"
#include "base/core/gbk.h"
#include "base/fileops.h"
#include "base/wintext.h"
#include "e2e/driver.h"
#include "fixtures/game_saves.h"
#include "saves/core/backup_name.h"

namespace lk::e2e {
namespace {

std::string Documents() { return testutil::DocumentsFolder(); }

std::string KleiFolder() { return Documents() + "\\Klei\\DoNotStarve"; }
std::string SaveFolder() { return KleiFolder() + "\\save"; }

void Put(const std::string& path, const std::string& bytes) {
  HANDLE h = CreateFileW(W(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE) << path;
  DWORD put = 0;
  WriteFile(h, bytes.data(), (DWORD)bytes.size(), &put, nullptr);
  CloseHandle(h);
}

std::string Get(const std::string& path) {
  std::string out;
  ReadFileBytes(path, out);
  return out;
}

// A small save: two slots and a nested folder.
void MakeSave(const std::string& folder, const std::string& tag) {
  // The parent has to exist before `mods` is made inside it. The tag goes into each file's text,
  // so a test can tell which save a copy came from.
  CreateDir(folder);
  CreateDir(folder + "\\mods");
  Put(folder + "\\profile", "profile " + tag);
  Put(folder + "\\survival_1", "slot " + tag);
  Put(folder + "\\mods\\cfg", "cfg " + tag);
}

std::vector<std::string> FolderNames(const std::string& dir) {
  std::vector<std::string> out;
  WIN32_FIND_DATAW fd;
  HANDLE f = FindFirstFileW(W(dir + "\\*").c_str(), &fd);
  if (f == INVALID_HANDLE_VALUE) return out;
  do {
    std::wstring n = fd.cFileName;
    // Plain files are left out, so callers can compare the result with an exact list of folders.
    if (n != L"." && n != L".." && (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) out.push_back(A(n));
  } while (FindNextFileW(f, &fd));
  FindClose(f);
  // The order of a directory search depends on the file system; sorting gives the tests fixed
  // positions to rely on.
  std::sort(out.begin(), out.end());
  return out;
}

int Count(HWND list) { return (int)SendMessageW(list, LB_GETCOUNT, 0, 0); }

std::string Entry(HWND list, int i) {
  wchar_t buf[512] = {};
  SendMessageW(list, LB_GETTEXT, i, (LPARAM)buf);
  return A(buf);
}

// Gives each test an empty game folder and a program run of its own. `main` and `list` are set by
// StartAndWait, so a test first lays out its saves on disk, then calls it, then uses the handles.
class BackupE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDataFolder();
    // Clears what an interrupted earlier run may have left, which would otherwise add entries to
    // the list.
    RemoveTree(KleiFolder());
    CreateDir(Documents() + "\\Klei");
    CreateDir(KleiFolder());
    WriteSetting("GameVersion", "11+");
  }
  void TearDown() override {
    if (app.Running()) {
      // Asks the program to close normally first; Kill below then deals with one that did not
      // exit. The folders are removed after that, when the program no longer uses them.
      PostMessageW(app.Main(), WM_CLOSE, 0, 0);
      app.WaitExit();
    }
    app.Kill();
    RemoveTree(KleiFolder());
    RemoveDirectoryW(W(Documents() + "\\Klei").c_str());  // only when empty
    ResetDataFolder();
  }

  // Starts the program and waits for its main window with the list filled.
  void StartAndWait(int entries) {
    ASSERT_TRUE(app.Start());
    ASSERT_TRUE(WaitFor([&] { main = app.Main(); return main && IsWindowVisible(main); }));
    list = Control(main, mw::列表框1);
    // Waits for the exact number, so `entries` must equal the number of backups the test put on
    // disk before the start.
    ASSERT_TRUE(WaitFor([&] { return Count(list) == entries; })) << Count(list);
  }
  // Posted messages run in order: once a selection posted after the clicks shows in the
  // minutes box, the clicks have run too.
  void Barrier() {
    HWND edit = Control(main, mw::编辑框1);
    // Sent, not posted, so it takes effect before the wait starts: a selection left from earlier
    // cannot pass for the one posted next. The box must hold at least one character for the
    // selection 0 to 1 to be possible.
    SendMessageW(edit, EM_SETSEL, 0, 0);
    PostMessageW(edit, EM_SETSEL, 0, 1);
    ASSERT_TRUE(WaitFor([&] {
      DWORD sel = (DWORD)SendMessageW(edit, EM_GETSEL, 0, 0);
      // EM_GETSEL packs the start into the low word and the end into the high word.
      return LOWORD(sel) == 0 && HIWORD(sel) == 1;
    }));
    PostMessageW(edit, EM_SETSEL, 0, 0);
  }
  // Waits for the caption and does not click; a test that needs the click makes it itself
  // afterwards.
  void ClickWhenCaption(int id, const std::string& caption) {
    HWND b = Control(main, id);
    ASSERT_TRUE(WaitFor([&] { return Text(b) == caption; })) << Text(b);
  }

  App app;
  HWND main = nullptr;
  HWND list = nullptr;
};

TEST_F(BackupE2E, TwoPressesWithinASecondMakeOneBackup) {
  MakeSave(SaveFolder(), "now");
  StartAndWait(0);
  HWND button = Control(main, mw::按钮_备份);
  Click(button);
  Click(button);
  Barrier();
  // The copy runs on the worker, once the save has been left alone for a moment.
  ASSERT_TRUE(WaitFor([&] { return Count(list) == 1; }));
  // A count of 1 could also be a stop on the way to 2, so whatever is already queued gets to run
  // before the count is checked again.
  Barrier();
  ASSERT_EQ(Count(list), 1);
  auto folders = FolderNames(KleiFolder());
  ASSERT_EQ(folders.size(), 2u);  // the save and one backup
  // Takes whichever of the two folders is not the save, without relying on how they sort.
  std::string backup = folders[0] == "save" ? folders[1] : folders[0];
  EXPECT_TRUE(saves::IsBackupName(backup)) << backup;
  EXPECT_EQ(backup.find(" [A]"), std::string::npos);
  // Shaped like "2013/5/23  9:5:7" and leading back to the folder.
  std::string entry = Entry(list, 0);
  EXPECT_EQ(saves::FolderNameOfEntry(entry), backup);
  EXPECT_EQ(std::count(entry.begin(), entry.end(), '/'), 2);
  EXPECT_EQ(std::count(entry.begin(), entry.end(), ':'), 2);
  EXPECT_NE(entry.find("  "), std::string::npos);
  std::string copy = KleiFolder() + "\\" + backup;
  EXPECT_EQ(Get(copy + "\\profile"), "profile now");
  EXPECT_EQ(Get(copy + "\\survival_1"), "slot now");
  EXPECT_EQ(Get(copy + "\\mods\\cfg"), "cfg now");
  // A backup that succeeds is silent.
  EXPECT_EQ(app.MessageBoxWindow(), nullptr);
}

TEST_F(BackupE2E, ProtectedRestoreNeedsASecondClick) {
  MakeSave(SaveFolder(), "current");
  // In the folder name `@` stands where the list shows `/` in the date and `:` in the time, as the
  // entry checked below shows.
  MakeSave(KleiFolder() + "\\2013@5@23  9@5@7", "backup");
  StartAndWait(1);
  EXPECT_EQ(Entry(list, 0), "2013/5/23  9:5:7");
  SendMessageW(list, LB_SETSEL, TRUE, 0);
  Click(Control(main, mw::按钮_读取));
  ClickWhenCaption(mw::按钮_读取, "确定读取?(3)");
  EXPECT_EQ(Get(SaveFolder() + "\\profile"), "profile current");  // armed only
  Click(Control(main, mw::按钮_读取));
  // The box reports the outcome, so the files are compared after it has appeared and been
  // answered.
  HWND box = app.WaitMessageBox();
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(MessageText(box), "读取成功。");
  Answer(box, IDOK);
  ClickWhenCaption(mw::按钮_读取, "读取选中备份");
  EXPECT_EQ(Get(SaveFolder() + "\\profile"), "profile backup");
  EXPECT_EQ(Get(SaveFolder() + "\\survival_1"), "slot backup");
  EXPECT_EQ(Get(SaveFolder() + "\\mods\\cfg"), "cfg backup");
  // What was played before is kept as a backup of its own, and listed.
  auto folders = FolderNames(KleiFolder());
  ASSERT_EQ(folders.size(), 3u);
  // Digits sort before letters, so "save" is last of the three and the new backup is whichever of
  // the first two is not the 2013 one.
  std::string kept = folders[0] == "2013@5@23  9@5@7" ? folders[1] : folders[0];
  EXPECT_TRUE(saves::IsBackupName(kept)) << kept;
  EXPECT_EQ(Get(KleiFolder() + "\\" + kept + "\\profile"), "profile current");
  ASSERT_EQ(Count(list), 2);
  EXPECT_EQ(saves::FolderNameOfEntry(Entry(list, 1)), kept);
}

TEST_F(BackupE2E, DeletingThreeSelectedEntriesRemovesExactlyTheirFolders) {
  MakeSave(SaveFolder(), "current");
  // Seconds of one digit keep text order equal to time order; a "10" would sort before "2" and
  // upset the comparison with the list below.
  for (int s = 1; s <= 5; ++s) MakeSave(KleiFolder() + "\\2013@5@23  9@5@" + std::to_string(s), "b");
  StartAndWait(5);
  // FolderNames reports the live save as well, so it belongs among the folders expected to remain.
  std::vector<std::string> chosen, kept{"save"};
  for (int i = 0; i < 5; ++i) {
    std::string name = saves::FolderNameOfEntry(Entry(list, i));
    // Picks entries 0, 2 and 4, leaving 1 and 3, so the selection is not one unbroken run.
    if (i % 2 == 0) {
      SendMessageW(list, LB_SETSEL, TRUE, i);
      chosen.push_back(name);
    } else {
      kept.push_back(name);
    }
  }
  std::sort(kept.begin(), kept.end());
  Click(Control(main, mw::按钮_删除));
  ClickWhenCaption(mw::按钮_删除, "确定删除?(3)");
  Click(Control(main, mw::按钮_删除));
  ASSERT_TRUE(WaitFor([&] { return Count(list) == 2; }));
  EXPECT_EQ(FolderNames(KleiFolder()), kept);
  // After sorting, "save" is at index 2, which leaves kept[0] and kept[1] as the two backups in
  // list order.
  for (int i = 0; i < 2; ++i) EXPECT_EQ(saves::FolderNameOfEntry(Entry(list, i)), kept[i]);
  EXPECT_EQ(Get(SaveFolder() + "\\profile"), "profile current");
  EXPECT_EQ(app.MessageBoxWindow(), nullptr);
}

void WriteGameSave(const std::string& folder, const fixtures::SaveFiles& files) {
  CreateDir(folder);
  // Names are joined straight onto the folder and no subfolders are made, so the files must all
  // lie at the top level.
  for (auto& [name, bytes] : files) Put(folder + "\\" + name, bytes);
}

// The top-level tooltip window of the app, and its text.
HWND TipWindow(const App& app) { return app.Window(L"tooltips_class32"); }

// Clicks entry i of the list the way a mouse does, and waits for the tooltip to say
// what that backup holds.
std::string ClickAndReadTip(const App& app, HWND list, int i, const std::string& before = "") {
  int h = (int)SendMessageW(list, LB_GETITEMHEIGHT, 0, 0);
  int top = (int)SendMessageW(list, LB_GETTOPINDEX, 0, 0);
  // Aims at the middle of the row, counted from the first visible one: with rows 16 high and the
  // list unscrolled, entry 1 is hit at y = 16 + 8 = 24. The entry must be in view.
  LPARAM at = MAKELPARAM(5, (i - top) * h + h / 2);
  PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(list, WM_LBUTTONUP, 0, at);
  std::string text;
  WaitFor([&] {
    HWND tip = TipWindow(app);
    text = tip && IsWindowVisible(tip) ? Text(tip) : "";
    // Skips the interim "正在读取…" and the tip still showing for the previous entry, which the caller
    // passes as `before`. If the wait runs out, the last text seen is returned and the caller's
    // checks judge it.
    return !text.empty() && text != "正在读取…" && text != before;
  });
  return text;
}

// The tooltip of each listed backup says what it holds; a damaged one says so and is
// not restored.
TEST_F(BackupE2E, EachBackupSaysWhatItHolds) {
  fixtures::SaveOptions o;
  o.worldBytes = 64 * 1024;
  WriteGameSave(SaveFolder(), fixtures::GameSave(o));
  WriteGameSave(KleiFolder() + "\\2013@5@1  8@0@0", fixtures::GameSave(o));
  // Built from the same options as the good backup and then changed in one file, so a different
  // verdict can only come from survival_1.
  fixtures::SaveFiles cut = fixtures::GameSave(o);
  cut["survival_1"] = fixtures::Damage(cut["survival_1"], fixtures::FileDamage::kCut);
  WriteGameSave(KleiFolder() + "\\2013@5@2  8@0@0", cut);
  StartAndWait(2);
  // Finds the good backup by its folder name instead of assuming the list order; with two entries
  // the damaged one is 1 - whole.
  int whole = saves::FolderNameOfEntry(Entry(list, 0)) == "2013@5@1  8@0@0" ? 0 : 1;
  std::string text = ClickAndReadTip(app, list, whole);
  EXPECT_NE(text.find("存档1：威尔逊 生存 第12天"), std::string::npos) << text;
  EXPECT_NE(text.find("存档3：沃尔夫冈 洞穴 第2层 第30天"), std::string::npos) << text;
  EXPECT_NE(text.find("完整"), std::string::npos) << text;
  text = ClickAndReadTip(app, list, 1 - whole, text);
  EXPECT_NE(text.find("损坏"), std::string::npos) << text;
  EXPECT_NE(text.find("survival_1"), std::string::npos) << text;

  // The damaged one selected: restoring it says what is wrong and changes nothing.
  std::string before = Get(SaveFolder() + "\\survival_1");
  // With protection on, the first click would only arm the button, as in the protected restore
  // test; off, one click goes straight to the attempt.
  Menu(main, mi::读取删除保护);  // protection off
  Click(Control(main, mw::按钮_读取));
  HWND box = app.WaitMessageBox();
  ASSERT_NE(box, nullptr);
  // rfind from position 0 can match only at the start, so this is a prefix check that leaves the
  // rest of the message free.
  EXPECT_EQ(MessageText(box).rfind("该备份已损坏", 0), 0u) << MessageText(box);
  Answer(box, IDOK);
  EXPECT_EQ(Get(SaveFolder() + "\\survival_1"), before);
  // A successful restore adds a backup of the current save; the unchanged folder list shows that
  // this one stopped without leaving such a copy.
  EXPECT_EQ(FolderNames(KleiFolder()), (std::vector<std::string>{"2013@5@1  8@0@0", "2013@5@2  8@0@0", "save"}));
}

}  // namespace
}  // namespace lk::e2e
