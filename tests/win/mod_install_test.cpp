// The mod installer on a game folder of our own: folders, zip and rar archives dropped
// on "MOD自动安装", the registration lines, the temp folder and the drop label.
#include <minizip/zip.h>
#include <minizip/iowin32.h>

#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "common/hdrop.h"
#include "patches/core/mod_install.h"
#include "patches/mod_install.h"
#include "support.h"

namespace lk::test {
namespace {

const std::string kPrompt = "将需要添加的MOD拖入这里";

struct ZipEntry {
  std::string name;  // as stored in the archive
  std::string data;
};

void MakeZip(const std::string& path, const std::vector<ZipEntry>& entries, int method = Z_DEFLATED) {
  zlib_filefunc64_def io;
  fill_win32_filefunc64W(&io);
  std::wstring wpath = W(path);
  zipFile z = zipOpen2_64(wpath.c_str(), APPEND_STATUS_CREATE, nullptr, &io);
  ASSERT_NE(z, nullptr);
  for (const ZipEntry& e : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip64(z, e.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, method,
                                    method ? Z_DEFAULT_COMPRESSION : 0, 0),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(z, e.data.data(), (unsigned)e.data.size()), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(z), ZIP_OK);
  }
  ASSERT_EQ(zipClose(z, nullptr), ZIP_OK);
}

// Where the test program and what was built beside it lie (build/win).
std::string ExeFolder() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  return A(path.substr(0, path.rfind(L'\\')));
}

std::string Line(const std::string& name) { return "\r\nModManager:AddMod(\"" + name + "\")"; }

class ModInstallTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    game = new TempDir("game");
    drops = new TempDir("drops");
    CreateDir(game->path() + "\\bin");
    WriteFile(game->path() + "\\bin\\dontstarve_steam.exe", "game");
    CreateDir(Mods());
    settings::PrepareDataFolder();
    OpenMain();
    mw->game.gameRoot = game->path();
  }
  void TearDown() override {
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
    RegDeleteTreeW(HKEY_CLASSES_ROOT, L"WinRAR");
    AppTest::TearDown();
    delete drops;
    delete game;
  }

  std::string Mods() { return game->path() + "\\mods"; }
  std::string ModSettings() { return Mods() + "\\modsettings.lua"; }
  std::string Temp() { return settings::DataFolder() + "mods_tmp"; }
  std::string Label() { return GetText(mw->Ctl(mw::标签8)); }

  // The dropped-list text as the drop area builds it.
  void Drop(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& i : items) list += items.size() > 1 ? i + "\r\n" : i;
    patches::DropFiles(mw->patches, list);
  }
  // A mod folder in the drop folder with one file.
  std::string ModFolder(const std::string& name, const std::string& content = "return {}") {
    std::string dir = *drops / name;
    CreateDir(dir);
    CreateDir(dir + "\\scripts");
    WriteFile(dir + "\\scripts\\modmain.lua", content);
    return dir;
  }
  std::string Zip(const std::string& name, const std::vector<ZipEntry>& entries) {
    std::string path = *drops / name;
    MakeZip(path, entries);
    return path;
  }
  void ExpectTempGone() { EXPECT_FALSE(IsDir(Temp())) << "the temp folder is left behind"; }

  TempDir* game = nullptr;
  TempDir* drops = nullptr;
};

// One drop of each kind on a fresh mods folder: what is installed, registered and shown.
TEST_F(ModInstallTest, DropsOfEachKind) {
  struct Row {
    const char* what;
    std::function<std::vector<std::string>()> items;
    std::string label;
    std::vector<std::pair<std::string, std::string>> files;  // under mods\, with content
    std::string registered;                                  // modsettings.lua afterwards
  } rows[] = {
      {"one folder", [&] { return std::vector{ModFolder("MyMod", "folder")}; }, "安装完毕。",
       {{"MyMod\\scripts\\modmain.lua", "folder"}}, Line("MyMod")},
      {"a folder with a GBK name",
       [&] { return std::vector{ModFolder(TrickyName(), "tricky")}; }, "安装完毕。",
       {{TrickyName() + "\\scripts\\modmain.lua", "tricky"}},
       // its 0x5C trail byte is escaped, so Lua reads the name back whole
       "\r\n" + patches::ModRegistrationLine(TrickyName())},
      {"zip with two folders",
       [&] { return std::vector{Zip("two.zip", {{"A/modinfo.lua", "a"}, {"B/", ""}, {"B/sub/x.lua", "bx"}})}; },
       "安装完毕。", {{"A\\modinfo.lua", "a"}, {"B\\sub\\x.lua", "bx"}}, Line("A") + Line("B")},
      {"zip with files only", [&] { return std::vector{Zip("loose.zip", {{"modinfo.lua", "x"}})}; },
       "安装完毕。", {}, ""},
      {"upper-case ZIP", [&] { return std::vector{Zip("Upper.ZIP", {{"Up/modinfo.lua", "x"}})}; }, "安装完毕。",
       {}, ""},
      {"a file that is no archive",
       [&] {
         WriteFile(*drops / "readme.txt", "hi");
         return std::vector{*drops / "readme.txt"};
       },
       "安装完毕。", {}, ""},
      {"damaged zip",
       [&] {
         WriteFile(*drops / "bad.zip", "PK\x03\x04 not really a zip");
         return std::vector{*drops / "bad.zip"};
       },
       "安装失败。", {}, ""},
      {"missing zip", [&] { return std::vector{*drops / "gone.zip"}; }, "安装失败。", {}, ""},
      // Whole archive refused: not even its harmless folder is installed.
      {"zip with a parent-folder entry",
       [&] { return std::vector{Zip("up.zip", {{"Good/a.lua", "a"}, {"../evil.txt", "evil"}})}; }, "安装失败。",
       {}, ""},
      {"zip with a nested parent-folder entry",
       [&] { return std::vector{Zip("up2.zip", {{"Good/../../evil.txt", "evil"}})}; }, "安装失败。", {}, ""},
      {"zip with an absolute entry",
       [&] { return std::vector{Zip("abs.zip", {{"Good/a.lua", "a"}, {"/evil.txt", "evil"}})}; }, "安装失败。",
       {}, ""},
      {"zip with a drive-letter entry",
       [&] { return std::vector{Zip("drive.zip", {{"C:/evil.txt", "evil"}})}; }, "安装失败。", {}, ""},
      // Several items, one zip fails; the folder comes last and the zip's folders are
      // still installed.
      {"several with a failing zip",
       [&] {
         WriteFile(*drops / "bad.zip", "garbage");
         return std::vector{*drops / "bad.zip", Zip("good.zip", {{"Z/z.lua", "z"}}), ModFolder("F", "f")};
       },
       // the folder is registered as it comes, the unpacked mods after the last item
       "部分MOD安装失败。", {{"Z\\z.lua", "z"}, {"F\\scripts\\modmain.lua", "f"}}, Line("F") + Line("Z")},
      {"several, all fine, a folder last",
       [&] { return std::vector{Zip("good.zip", {{"Z/z.lua", "z"}}), ModFolder("F", "f")}; }, "安装完毕。",
       {{"Z\\z.lua", "z"}, {"F\\scripts\\modmain.lua", "f"}}, Line("F") + Line("Z")},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RemoveTree(Mods());
    CreateDir(Mods());
    RemoveTree(drops->path());
    CreateDir(drops->path());
    RemoveFile(settings::DataFolder() + "evil.txt");
    Drop(r.items());
    EXPECT_EQ(Label(), r.label);
    EXPECT_TRUE(mw->TimerRunning(kDropCaptionReset));
    EXPECT_TRUE(FileExists(ModSettings()));
    EXPECT_EQ(ReadFile(ModSettings()), r.registered);
    for (const auto& [file, content] : r.files) EXPECT_EQ(ReadFile(Mods() + "\\" + file), content) << file;
    size_t installed = 0;
    ForEachFound(W(Mods()) + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
      installed += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
      return true;
    });
    size_t expected = 0;
    for (size_t i = r.registered.find("AddMod"); i != std::string::npos; i = r.registered.find("AddMod", i + 1))
      ++expected;
    EXPECT_EQ(installed, expected) << "folders in mods";
    EXPECT_FALSE(FileExists(settings::DataFolder() + "evil.txt"));
    EXPECT_FALSE(FileExists(Mods() + "\\evil.txt"));
    ExpectTempGone();
  }
}

TEST_F(ModInstallTest, SecondDropRegistersOnceAndReplacesFiles) {
  WriteFile(ModSettings(), "-- mine\r\n");
  std::string mod = ModFolder("MyMod", "old");
  Drop({mod});
  WriteFile(mod + "\\scripts\\modmain.lua", "new");
  Drop({mod});
  EXPECT_EQ(ReadFile(ModSettings()), "-- mine\r\n" + Line("MyMod"));
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "new");

  std::string zip = Zip("z.zip", {{"Z/z.lua", "z"}});
  Drop({zip});
  Drop({zip, mod});
  EXPECT_EQ(ReadFile(ModSettings()), "-- mine\r\n" + Line("MyMod") + Line("Z"));
}

TEST_F(ModInstallTest, UnzipReplacesReadOnlyFilesAndChecksData) {
  TempDir dest("dest");
  CreateDir(dest / "M");
  WriteFile(dest / "M\\a.lua", "old");
  SetFileAttributesW(W(dest / "M\\a.lua").c_str(), FILE_ATTRIBUTE_READONLY);
  EXPECT_TRUE(patches::UnzipTo(Zip("ro.zip", {{"M/a.lua", "new"}}), dest.path()));
  EXPECT_EQ(ReadFile(dest / "M\\a.lua"), "new");

  // Stored data with one byte changed: the checksum gives it away.
  std::string path = *drops / "crc.zip";
  MakeZip(path, {{"M/b.lua", "payload-payload"}}, 0);
  std::string bytes = ReadFile(path);
  size_t at = bytes.find("payload-payload");
  ASSERT_NE(at, std::string::npos);
  bytes[at] = 'P';
  WriteFile(path, bytes);
  EXPECT_FALSE(patches::UnzipTo(path, dest.path()));
}

// The label shows the result for 3 s (the timer's tick), then the prompt again; with the
// traditional interface on both are converted.
TEST_F(ModInstallTest, LabelResetsOnTheTimerTick) {
  Drop({ModFolder("M")});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(mw->timerInterval[kDropCaptionReset], 3000u);
  RunTimer(*mw, kDropCaptionReset);
  EXPECT_EQ(Label(), kPrompt);
  EXPECT_FALSE(mw->TimerRunning(kDropCaptionReset));

  SetCurrentDirection(kConvToTraditional);
  SetTraditionalInterface(true);
  Drop({ModFolder("M")});
  EXPECT_EQ(Label(), "安裝完畢。");
  RunTimer(*mw, kDropCaptionReset);
  EXPECT_EQ(Label(), ConvertText(kPrompt, kConvToTraditional));
}

TEST_F(ModInstallTest, EmptyGameRootAsksAndInstallsNothing) {
  static std::string chosen;
  static int asked;
  chosen = game->path();
  asked = 0;
  mw->game.gameRoot.clear();
  mw->game.gameSeen = true;
  mw->game.askGameRoot = [](game::Game& g) {
    ++asked;
    g.gameRoot = chosen;
    return true;
  };
  Drop({ModFolder("M")});
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(mw->game.gameSeen);
  EXPECT_FALSE(IsDir(Mods() + "\\M"));
  EXPECT_FALSE(FileExists(ModSettings()));
  EXPECT_EQ(Label(), kPrompt);
}

// rar archives: WinRAR's rar.exe when the registry names it, else libarchive.
class ModRarTest : public ModInstallTest {
 protected:
  // Our fake rar.exe in a WinRAR folder, registered as WinRAR's.
  std::string InstallFakeWinRar(const std::string& folder) {
    CreateDir(folder);
    EXPECT_TRUE(CopyFileW(W(ExeFolder() + "\\fakes\\fake_rar.exe").c_str(), W(folder + "\\rar.exe").c_str(), FALSE));
    RegKey key;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"WinRAR\\DefaultIcon", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    std::wstring icon = W(folder + "\\WinRAR.exe,0");
    RegSetValueExW(key.get(), nullptr, 0, REG_SZ, (const BYTE*)icon.c_str(), (DWORD)(icon.size() + 1) * 2);
    return folder + "\\rar.exe";
  }
};

TEST_F(ModRarTest, WinRarRunsWithItsCommandLine) {
  TempDir programs("Win RAR");  // a blank in the path
  std::string rar = InstallFakeWinRar(programs / "WinRAR");
  patches::FindRarAtStart(mw->patches);
  ASSERT_EQ(mw->patches.rarPath, rar);

  std::string archive = *drops / "my mod.rar";
  WriteFile(archive, "RarMod\\modinfo.lua=from rar\r\nRarMod\\images\r\nloose.txt=x\r\n");
  Drop({archive});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(Mods() + "\\RarMod\\modinfo.lua"), "from rar");
  EXPECT_TRUE(IsDir(Mods() + "\\RarMod\\images"));
  EXPECT_FALSE(FileExists(Mods() + "\\loose.txt"));
  EXPECT_EQ(ReadFile(ModSettings()), Line("RarMod"));
  EXPECT_EQ(ReadFile(programs / "WinRAR\\rar_calls.txt"),
            "\"" + rar + "\" x -y \"" + archive + "\" \"" + Temp() + "\"\r\n");
  ExpectTempGone();
}

TEST_F(ModRarTest, NoWinRarWhenTheRegistryPointsAtNothing) {
  TempDir programs("nowinrar");
  RegKey key;
  RegCreateKeyExW(HKEY_CLASSES_ROOT, L"WinRAR\\DefaultIcon", 0, nullptr, 0, KEY_SET_VALUE, nullptr, key.put(),
                  nullptr);
  std::wstring icon = W(programs / "WinRAR.exe,0");
  RegSetValueExW(key.get(), nullptr, 0, REG_SZ, (const BYTE*)icon.c_str(), (DWORD)(icon.size() + 1) * 2);
  patches::FindRarAtStart(mw->patches);
  EXPECT_EQ(mw->patches.rarPath, "");
}

// Real RAR4 and RAR5 archives from libarchive's test suite, without WinRAR.
TEST_F(ModRarTest, LibarchiveUnpacksRar4AndRar5) {
  ASSERT_EQ(mw->patches.rarPath, "");
  struct Row {
    const char* archive;
    std::vector<std::string> folders;
    std::string file, content;  // one file to compare; "" for any non-empty content
  } rows[] = {
      {"rar4.rar", {"testdir", "testemptydir"}, "testdir\\test.txt", "test text document\r\n"},
      {"rar5.rar", {"bin"}, "bin\\2to3", ""},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.archive);
    RemoveTree(Mods());
    CreateDir(Mods());
    std::string archive = *drops / r.archive;
    ASSERT_TRUE(CopyFileW(W(ExeFolder() + "\\fixtures\\" + r.archive).c_str(), W(archive).c_str(), FALSE));
    Drop({archive});
    EXPECT_EQ(Label(), "安装完毕。");
    std::string registered;
    for (const std::string& f : r.folders) {
      EXPECT_TRUE(IsDir(Mods() + "\\" + f)) << f;
      registered += Line(f);
    }
    EXPECT_EQ(ReadFile(ModSettings()), registered);
    std::string got = ReadFile(Mods() + "\\" + r.file);
    if (r.content.empty())
      EXPECT_FALSE(got.empty());
    else
      EXPECT_EQ(got, r.content);
    EXPECT_FALSE(FileExists(Mods() + "\\test.txt"));  // loose files stay out
    ExpectTempGone();
  }

  // A damaged rar fails like a damaged zip.
  WriteFile(*drops / "bad.rar", "Rar!\x1a\x07\x00 broken");
  Drop({*drops / "bad.rar"});
  EXPECT_EQ(Label(), "安装失败。");
  ExpectTempGone();
}

// Through the registered drop target, as the shell drops: only over the group box, and a
// path without a GBK form is refused rather than passed on as another name.
TEST_F(ModInstallTest, DropTargetTakesFilesOverTheDropArea) {
  IDropTarget* target = mw->patches.拖放对象1;
  ASSERT_NE(target, nullptr);
  std::string good = ModFolder("Good");
  std::wstring thai = W(drops->path()) + L"\\Mod\u0e01";
  CreateDirectoryW(thai.c_str(), nullptr);
  IDataObject* data = NewHdropData({W(good), thai});

  RECT area;
  GetWindowRect(mw->Ctl(mw::分组框7), &area);
  POINTL inside{(area.left + area.right) / 2, (area.top + area.bottom) / 2}, outside{area.right + 5, area.top};
  DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(target->DragEnter(data, 0, outside, &effect), S_OK);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_NONE);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  EXPECT_EQ(target->DragOver(0, inside, &effect), S_OK);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
  effect = DROPEFFECT_COPY;
  EXPECT_EQ(target->Drop(data, 0, inside, &effect), S_OK);
  EXPECT_EQ(effect, (DWORD)DROPEFFECT_COPY);
  data->Release();

  EXPECT_EQ(Label(), "部分MOD安装失败。");
  EXPECT_EQ(ReadFile(ModSettings()), Line("Good"));
  size_t installed = 0;
  ForEachFound(W(Mods()) + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    installed += (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    return true;
  });
  EXPECT_EQ(installed, 1u);
}

}  // namespace
}  // namespace lk::test
