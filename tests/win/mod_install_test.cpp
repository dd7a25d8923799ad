// The mod installer on a game folder of our own: folders, zip and rar archives dropped
// on "MOD自动安装", installed on the worker, the registration lines, the temp folder and
// the drop label.
#include <minizip/zip.h>
#include <minizip/iowin32.h>
#include <zlib.h>

#include <set>

#include "base/core/gbk.h"
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/handles.h"
#include "base/settings.h"
#include "base/uitask.h"
#include "base/wintext.h"
#include "common/hdrop.h"
#include "game/process.h"
#include "patches/core/mod_install.h"
#include "patches/mod_install.h"
#include "patches/mod_install_job.h"
#include "support.h"

namespace lk::test {
namespace {

const std::string kPrompt = "将需要添加的MOD拖入这里";
const std::string kWorking = "安装中..";
const std::string kNothing = "没有找到可安装的MOD。";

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

// A RAR4 archive of stored (uncompressed) files written here, so a test can state any
// size: {name, data, stated size}. volume marks it as the first part of several, its
// last file continuing in the next part.
struct RarFile {
  std::string name, data;
  uint32_t stated;
};
std::string Rar4(const std::vector<RarFile>& files, bool volume = false) {
  auto le16 = [](std::string& s, uint32_t v) { s += (char)(v & 0xFF), s += (char)(v >> 8 & 0xFF); };
  auto le32 = [&](std::string& s, uint32_t v) { le16(s, v & 0xFFFF), le16(s, v >> 16); };
  // Each header: CRC16 (low half of the CRC32 of what follows) + type, flags, size, rest.
  auto block = [&](uint8_t type, uint16_t flags, const std::string& rest) {
    std::string h(1, (char)type);
    le16(h, flags);
    le16(h, (uint32_t)(7 + rest.size()));
    h += rest;
    std::string out;
    le16(out, crc32(0, (const Bytef*)h.data(), (uInt)h.size()) & 0xFFFF);
    return out + h;
  };
  std::string rar("Rar!\x1a\x07\x00", 7);
  rar += block(0x73, volume ? 0x0001 : 0, std::string(6, '\0'));
  for (size_t i = 0; i < files.size(); ++i) {
    const RarFile& f = files[i];
    std::string rest;
    le32(rest, (uint32_t)f.data.size());  // packed
    le32(rest, f.stated);                 // unpacked
    rest += (char)2;                      // Windows
    le32(rest, crc32(0, (const Bytef*)f.data.data(), (uInt)f.data.size()));
    le32(rest, 0x5A210000);  // a DOS time
    rest += (char)29;
    rest += (char)0x30;  // stored
    le16(rest, (uint32_t)f.name.size());
    le32(rest, 0x20);
    rest += f.name;
    bool continues = volume && i + 1 == files.size();
    rar += block(0x74, 0x8000 | (continues ? 0x0002 : 0), rest) + f.data;
  }
  rar += block(0x7B, 0x4000 | (volume ? 0x0001 : 0), "");
  return rar;
}

std::string Line(const std::string& name) { return "\r\nModManager:AddMod(\"" + name + "\")"; }

// "a\\b\\c" -> "a", stepping over GBK trail bytes (one may be 0x5C).
std::string FirstPart(const std::string& path) {
  size_t i = 0;
  while (i < path.size() && path[i] != '\\') i += IsGbkLead((unsigned char)path[i]) ? 2 : 1;
  return path.substr(0, i);
}

// Where the test program and what was built beside it lie (build/win).
std::string ExeFolder() {
  wchar_t self[MAX_PATH];
  std::wstring path(self, GetModuleFileNameW(nullptr, self, MAX_PATH));
  return A(path.substr(0, path.rfind(L'\\')));
}

// The folders directly in a folder.
std::set<std::string> Folders(const std::string& dir) {
  std::set<std::string> names;
  ForEachFound(W(dir) + L"\\*", [&](const WIN32_FIND_DATAW& fd) {
    if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) names.insert(A(fd.cFileName));
    return true;
  });
  return names;
}

// Held open without sharing (or with the sharing given) until the end of the scope.
struct HeldFile {
  HeldFile(const std::string& path, DWORD share = 0)
      : h(CreateFileW(W(path).c_str(), GENERIC_READ, share, nullptr, OPEN_EXISTING, 0, nullptr)) {
    EXPECT_TRUE(h) << path;
  }
  Handle h;
};

class ModInstallTest : public AppTest {
 protected:
  void SetUp() override {
    // WinRAR's registration is looked up under HKEY_CLASSES_ROOT: the tests' own key
    // stands in for it, so no real registration is read or changed.
    classesKey = L"Software\\LarderkeepTests\\Classes" + std::to_wstring(GetCurrentProcessId());
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, classesKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              classes.put(), nullptr),
              ERROR_SUCCESS);
    ASSERT_EQ(RegOverridePredefKey(HKEY_CLASSES_ROOT, classes.get()), ERROR_SUCCESS);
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
    CloseMain();  // the worker ends with the window; then the hooks it calls may go
    SetTraditionalInterface(false);
    SetCurrentDirection(kConvNone);
    patches::SetFreeSpaceHookForTests(nullptr);
    patches::SetRarTimeoutForTests(0);
    SetCopyHookForTests(nullptr);
    AppTest::TearDown();
    RegOverridePredefKey(HKEY_CLASSES_ROOT, nullptr);
    classes.reset();
    RegDeleteTreeW(HKEY_CURRENT_USER, classesKey.c_str());
    delete drops;
    delete game;
  }

  std::string Mods() { return game->path() + "\\mods"; }
  std::string ModSettings() { return Mods() + "\\modsettings.lua"; }
  std::string Temp() { return settings::DataFolder() + "mods_tmp"; }
  std::string Label() { return GetText(mw->Ctl(mw::标签8)); }

  // Lets the worker finish every queued drop and the UI thread show the results.
  void Settle() {
    for (int i = 0; i < 12000 && patches::ModInstallBusy(mw->patches); ++i) {
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
      PumpPendingMessages();
    }
    ASSERT_FALSE(patches::ModInstallBusy(mw->patches)) << "the install never ended";
  }
  // The dropped-list text as the drop area builds it, then the install to its end.
  void Drop(const std::vector<std::string>& items) {
    std::string list;
    for (const std::string& i : items) list += items.size() > 1 ? i + "\r\n" : i;
    patches::DropFiles(mw->patches, list);
    EXPECT_EQ(Label(), kWorking);
    Settle();
  }
  // A mod folder in the drop folder: modinfo.lua and one script.
  std::string ModFolder(const std::string& name, const std::string& content = "return {}") {
    std::string dir = *drops / name;
    CreateDir(dir);
    CreateDir(dir + "\\scripts");
    WriteFile(dir + "\\modinfo.lua", "name = \"" + name + "\"");
    WriteFile(dir + "\\scripts\\modmain.lua", content);
    return dir;
  }
  std::string Zip(const std::string& name, const std::vector<ZipEntry>& entries) {
    std::string path = *drops / name;
    MakeZip(path, entries);
    return path;
  }
  void ExpectNoLeftovers() {
    EXPECT_FALSE(IsDir(Temp())) << "the temp folder is left behind";
    EXPECT_FALSE(IsDir(Mods() + "\\" + patches::kStagingName)) << "the staging folder is left behind";
  }
  std::string LastMessage() { return prompter.LastText(); }

  std::wstring classesKey;
  RegKey classes;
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
      {"a folder holding two mods",
       [&] {
         std::string outer = *drops / "downloads";
         CreateDir(outer);
         WriteFile(outer + "\\readme.txt", "x");
         MoveFileW(W(ModFolder("P", "p")).c_str(), W(outer + "\\P").c_str());
         MoveFileW(W(ModFolder("Q", "q")).c_str(), W(outer + "\\Q").c_str());
         return std::vector{outer};
       },
       "安装完毕。", {{"P\\scripts\\modmain.lua", "p"}, {"Q\\scripts\\modmain.lua", "q"}}, ""},
      {"zip with two mod folders",
       [&] {
         return std::vector{Zip("two.zip", {{"A/modinfo.lua", "a"},
                                            {"B/", ""},
                                            {"B/modinfo.lua", "b"},
                                            {"B/sub/x.lua", "bx"},
                                            {"notes.txt", "loose"}})};
       },
       "安装完毕。", {{"A\\modinfo.lua", "a"}, {"B\\sub\\x.lua", "bx"}}, ""},
      {"zip with modinfo.lua at its root is one mod named after it",
       [&] { return std::vector{Zip("Root Mod.zip", {{"modinfo.lua", "r"}, {"scripts/modmain.lua", "rm"}})}; },
       "安装完毕。", {{"Root Mod\\modinfo.lua", "r"}, {"Root Mod\\scripts\\modmain.lua", "rm"}},
       Line("Root Mod")},
      {"the folder that holds modinfo.lua is the mod",
       [&] { return std::vector{Zip("nest.zip", {{"Outer/Inner/modinfo.lua", "i"}, {"Outer/other.txt", "o"}})}; },
       "安装完毕。", {{"Inner\\modinfo.lua", "i"}}, Line("Inner")},
      {"upper-case ZIP", [&] { return std::vector{Zip("MOD.ZIP", {{"Up/modinfo.lua", "u"}})}; }, "安装完毕。",
       {{"Up\\modinfo.lua", "u"}}, Line("Up")},
      {"zip without modinfo.lua",
       [&] { return std::vector{Zip("plain.zip", {{"Stuff/a.lua", "a"}, {"b.txt", "b"}})}; }, kNothing, {}, ""},
      {"a folder without modinfo.lua",
       [&] {
         CreateDir(*drops / "NoMod");
         CreateDir(*drops / "NoMod\\scripts");
         WriteFile(*drops / "NoMod\\scripts\\a.lua", "a");
         return std::vector{*drops / "NoMod"};
       },
       kNothing, {}, ""},
      {"a file that is no archive",
       [&] {
         WriteFile(*drops / "readme.txt", "hi");
         return std::vector{*drops / "readme.txt"};
       },
       kNothing, {}, ""},
      {"damaged zip",
       [&] {
         WriteFile(*drops / "bad.zip", "PK\x03\x04 not really a zip");
         return std::vector{*drops / "bad.zip"};
       },
       "安装失败。", {}, ""},
      {"missing zip", [&] { return std::vector{*drops / "gone.zip"}; }, "安装失败。", {}, ""},
      // Stored data with one byte changed: the checksum gives it away, and nothing of the
      // archive is installed, not even its sound entries.
      {"zip failing its checksum",
       [&] {
         std::string path = *drops / "crc.zip";
         MakeZip(path, {{"M/modinfo.lua", "fine"}, {"M/b.lua", "payload-payload"}}, 0);
         std::string bytes = ReadFile(path);
         size_t at = bytes.find("payload-payload");
         bytes[at] = 'P';
         WriteFile(path, bytes);
         return std::vector{path};
       },
       "安装失败。", {}, ""},
      // Whole archive refused: not even its harmless folder is installed.
      {"zip with a parent-folder entry",
       [&] { return std::vector{Zip("up.zip", {{"Good/modinfo.lua", "a"}, {"../evil.txt", "evil"}})}; },
       "安装失败。", {}, ""},
      {"zip with a nested parent-folder entry",
       [&] { return std::vector{Zip("up2.zip", {{"Good/../../evil.txt", "evil"}})}; }, "安装失败。", {}, ""},
      {"zip with an absolute entry",
       [&] { return std::vector{Zip("abs.zip", {{"Good/modinfo.lua", "a"}, {"/evil.txt", "evil"}})}; },
       "安装失败。", {}, ""},
      {"zip with a drive-letter entry",
       [&] { return std::vector{Zip("drive.zip", {{"C:/evil.txt", "evil"}})}; }, "安装失败。", {}, ""},
      {"several with a failing zip",
       [&] {
         WriteFile(*drops / "bad.zip", "garbage");
         return std::vector{*drops / "bad.zip", Zip("good.zip", {{"Z/modinfo.lua", "z"}}), ModFolder("F", "f")};
       },
       "部分MOD安装失败。", {{"Z\\modinfo.lua", "z"}, {"F\\scripts\\modmain.lua", "f"}},
       Line("Z") + Line("F")},
      {"several, all fine, a folder last",
       [&] { return std::vector{Zip("good.zip", {{"Z/modinfo.lua", "z"}}), ModFolder("F", "f")}; }, "安装完毕。",
       {{"Z\\modinfo.lua", "z"}, {"F\\scripts\\modmain.lua", "f"}}, Line("Z") + Line("F")},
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
    std::string text = ReadFile(ModSettings());
    std::set<std::string> folders;
    for (const auto& [file, content] : r.files) {
      EXPECT_EQ(ReadFile(Mods() + "\\" + file), content) << file;
      folders.insert(FirstPart(file));
    }
    EXPECT_EQ(Folders(Mods()), folders);
    // Exactly the installed folders are registered, each once; in the drop's order where
    // the row says it.
    size_t lines = 0;
    for (const std::string& f : folders) {
      std::string line = "\r\n" + patches::ModRegistrationLine(f);
      EXPECT_NE(text.find(line), std::string::npos) << f;
      lines += line.size();
    }
    EXPECT_EQ(text.size(), lines) << text;
    if (!r.registered.empty()) {
      EXPECT_EQ(text, r.registered);
    }
    EXPECT_FALSE(FileExists(settings::DataFolder() + "evil.txt"));
    EXPECT_FALSE(FileExists(Mods() + "\\evil.txt"));
    ExpectNoLeftovers();
  }
  EXPECT_TRUE(prompter.messages.empty()) << LastMessage();
}

// A mod dropped again replaces the installed one whole: files it no longer has are gone,
// and its registration stays single.
// A reinstall builds the new folder from the installed one and the item's files: the
// item's replace those of the same name, what the player put into the mod stays.
TEST_F(ModInstallTest, SecondDropKeepsWhatThePlayerAdded) {
  WriteFile(ModSettings(), "-- mine\r\n");
  std::string mod = ModFolder("MyMod", "old");
  WriteFile(mod + "\\scripts\\dropped.lua", "only in the old one");
  Drop({mod});
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\dropped.lua"), "only in the old one");
  WriteFile(Mods() + "\\MyMod\\userconf.txt", "the player's");
  CreateDir(Mods() + "\\MyMod\\saved");
  WriteFile(Mods() + "\\MyMod\\saved\\slot.txt", "kept");
  SetFileAttributesW(W(Mods() + "\\MyMod\\modinfo.lua").c_str(), FILE_ATTRIBUTE_READONLY);
  RemoveFile(mod + "\\scripts\\dropped.lua");
  WriteFile(mod + "\\scripts\\modmain.lua", "new");
  WriteFile(mod + "\\modinfo.lua", "name = \"new\"");
  Drop({mod});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(ModSettings()), "-- mine\r\n" + Line("MyMod"));
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "new");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\modinfo.lua"), "name = \"new\"");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\userconf.txt"), "the player's");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\saved\\slot.txt"), "kept");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\dropped.lua"), "only in the old one");

  // From an archive too, and a file of the archive where the player had a folder.
  std::string zip = Zip("z.zip", {{"Z/modinfo.lua", "z"}});
  Drop({zip});
  WriteFile(Mods() + "\\Z\\userconf.txt", "mine");
  CreateDir(Mods() + "\\Z\\icon");
  WriteFile(Mods() + "\\Z\\icon\\a.tex", "a");
  std::string zip2 = Zip("z2.zip", {{"Z/modinfo.lua", "z2"}, {"Z/icon", "a file now"}});
  Drop({zip2, mod});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(ModSettings()), "-- mine\r\n" + Line("MyMod") + Line("Z"));
  EXPECT_EQ(ReadFile(Mods() + "\\Z\\modinfo.lua"), "z2");
  EXPECT_EQ(ReadFile(Mods() + "\\Z\\userconf.txt"), "mine");
  EXPECT_EQ(ReadFile(Mods() + "\\Z\\icon"), "a file now");
  // Dropping the installed folder itself reinstalls it unchanged.
  Drop({Mods() + "\\MyMod"});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "new");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\userconf.txt"), "the player's");
  EXPECT_EQ(Folders(Mods()), (std::set<std::string>{"MyMod", "Z"}));
  ExpectNoLeftovers();
}

// A file that is held open, in the new version or the installed one: the mod folder is
// one version whole, never a mix.
TEST_F(ModInstallTest, HeldFilesNeverLeaveHalfAMod) {
  std::string mod = ModFolder("MyMod", "v1");
  Drop({mod});
  WriteFile(mod + "\\scripts\\modmain.lua", "v2");
  WriteFile(mod + "\\scripts\\extra.lua", "v2");
  {
    HeldFile held(mod + "\\scripts\\extra.lua");
    Drop({mod});
  }
  EXPECT_EQ(Label(), "安装失败。");
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "v1");
  EXPECT_FALSE(FileExists(Mods() + "\\MyMod\\scripts\\extra.lua"));
  EXPECT_EQ(ReadFile(ModSettings()), Line("MyMod"));
  ExpectNoLeftovers();

  // A file of the installed version held open: never half old, half new. (Windows refuses
  // to move the folder aside, so the old one stays; Wine moves it and the new one goes in.)
  {
    HeldFile held(Mods() + "\\MyMod\\scripts\\modmain.lua");
    Drop({mod});
  }
  if (Label() == "安装完毕。") {
    EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "v2");
    EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\extra.lua"), "v2");
  } else {
    EXPECT_EQ(Label(), "安装失败。");
    EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "v1");
    EXPECT_FALSE(FileExists(Mods() + "\\MyMod\\scripts\\extra.lua"));
  }
  EXPECT_EQ(ReadFile(ModSettings()), Line("MyMod"));
  // What could not be deleted while it was held goes with the next install.
  Drop({ModFolder("Other")});
  ExpectNoLeftovers();
}

// mods\modsettings.lua holds every earlier registration: a file that cannot be read is
// never taken for an empty one, and a registration that cannot be written undoes the swap.
TEST_F(ModInstallTest, SettingsFileThatCannotBeReadOrWritten) {
  const std::string mine = "-- mine\r\nModManager:AddMod(\"Old\")";
  std::string mod = ModFolder("MyMod", "v1");

  struct Row {
    const char* what;
    DWORD share;     // of the handle the test holds on modsettings.lua
    bool fromStart;  // held before the drop, or only once the copy has begun
    std::string message;
  } rows[] = {
      {"unreadable from the start", 0, true, "无法读取文件，什么也没有写入:\r\n" + ModSettings()},
      {"unreadable by the time of registration", 0, false, "无法读取文件，什么也没有写入:\r\n" + ModSettings()},
      {"unwritable", FILE_SHARE_READ, false, "安装失败。\r\n无法写入文件，它保持原样:\r\n" + ModSettings()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RemoveTree(Mods());
    CreateDir(Mods());
    CreateDir(Mods() + "\\MyMod");
    WriteFile(Mods() + "\\MyMod\\modinfo.lua", "installed");
    WriteFile(ModSettings(), mine);
    prompter.messages.clear();
    std::unique_ptr<HeldFile> held;
    if (r.fromStart) held = std::make_unique<HeldFile>(ModSettings(), r.share);
    SetCopyHookForTests([&](const std::string&) {
      if (!held) held = std::make_unique<HeldFile>(ModSettings(), r.share);
    });
    Drop({mod});
    held.reset();
    EXPECT_EQ(Label(), "安装失败。");
    EXPECT_EQ(LastMessage(), r.message);
    EXPECT_EQ(ReadFile(ModSettings()), mine);
    EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\modinfo.lua"), "installed");
    EXPECT_FALSE(FileExists(Mods() + "\\MyMod\\scripts\\modmain.lua"));
    ExpectNoLeftovers();
  }

  // A missing file is made, and the registration goes into it.
  SetCopyHookForTests(nullptr);
  RemoveFile(ModSettings());
  Drop({mod});
  EXPECT_EQ(ReadFile(ModSettings()), Line("MyMod"));
}

// The stated sizes are weighed against the free space before anything is unpacked or
// copied; an entry that grows beyond its stated size stops the unpacking.
// An archive with a name Windows cannot give a file is refused whole, with its reason.
TEST_F(ModInstallTest, ArchiveWithWindowsReservedNamesIsRefused) {
  for (const char* bad : {"Bad/CON", "Bad/scripts/aux.lua", "Bad/nul.txt", "Bad/readme.", "Bad/readme "}) {
    SCOPED_TRACE(bad);
    prompter.messages.clear();
    std::string zip = Zip("bad.zip", {{"Bad/modinfo.lua", "b"}, {bad, "x"}});
    Drop({zip});
    EXPECT_EQ(Label(), "安装失败。");
    EXPECT_EQ(LastMessage(), std::string(patches::kReservedNameText) + "\r\n" + zip);
    EXPECT_EQ(prompter.messages.back().title, "错误");
    EXPECT_TRUE(Folders(Mods()).empty());
    EXPECT_EQ(ReadFile(ModSettings()), "");
    ExpectNoLeftovers();
  }
}

TEST_F(ModInstallTest, ModsThatDoNotFitAreRefused) {
  // 8 MiB of zeros: a zip of a few kilobytes.
  std::string zip = Zip("big.zip", {{"Big/modinfo.lua", "b"}, {"Big/zeros.bin", std::string(8 << 20, '\0')}});
  std::string folder = ModFolder("Fat");
  WriteFile(folder + "\\zeros.bin", std::string(8 << 20, '\0'));
  const std::uint64_t little = patches::kFreeSpaceMargin + (4 << 20), plenty = patches::kFreeSpaceMargin + (64 << 20);
  std::string root = game->path();

  struct Row {
    const char* what;
    std::string item;
    std::uint64_t tempFree, gameFree;
  } rows[] = {
      {"zip larger than the temp drive's room", zip, little, plenty},
      {"zip larger than the game drive's room", zip, plenty, little},
      {"folder larger than the game drive's room", folder, plenty, little},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    prompter.messages.clear();
    std::vector<std::string> asked;
    patches::SetFreeSpaceHookForTests([&](const std::string& dir) {
      asked.push_back(dir);
      return dir.starts_with(root) ? r.gameFree : r.tempFree;
    });
    Drop({r.item});
    EXPECT_EQ(Label(), "安装失败。");
    EXPECT_EQ(LastMessage(), "磁盘空间不足，无法安装:\r\n" + r.item);
    EXPECT_TRUE(Folders(Mods()).empty());
    EXPECT_EQ(ReadFile(ModSettings()), "");
    EXPECT_FALSE(asked.empty());
    ExpectNoLeftovers();
  }

  // With room for it, the same zip goes in.
  patches::SetFreeSpaceHookForTests([&](const std::string&) { return plenty; });
  prompter.messages.clear();
  Drop({zip, folder});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(Folders(Mods()), (std::set<std::string>{"Big", "Fat"}));
  EXPECT_TRUE(prompter.messages.empty()) << LastMessage();

  // An entry larger than it says: refused while unpacking, whatever the free space.
  RemoveTree(Mods());
  CreateDir(Mods());
  std::string liar = *drops / "liar.rar";
  WriteFile(liar, Rar4({{"modinfo.lua", "m", 1}, {"data.bin", std::string(100, 'x'), 5}}));
  Drop({liar});
  EXPECT_EQ(Label(), "安装失败。");
  EXPECT_EQ(LastMessage(), "压缩包内的文件比它记录的大小更大，无法安装:\r\n" + liar);
  EXPECT_TRUE(Folders(Mods()).empty());
  ExpectNoLeftovers();
}

// rar archives without WinRAR: real RAR4 and RAR5 archives from libarchive's test suite
// unpack whole; ours show the install and what a part of a multi-volume set does.
TEST_F(ModInstallTest, RarWithoutWinRar) {
  ASSERT_EQ(mw->patches.rarPath, "");
  struct Unpack {
    const char* archive;
    std::string file, content;  // one file to compare; "" for any non-empty content
  } unpacks[] = {
      {"rar4.rar", "testdir\\test.txt", "test text document\r\n"},
      {"rar5.rar", "bin\\2to3", ""},
  };
  for (const Unpack& u : unpacks) {
    SCOPED_TRACE(u.archive);
    TempDir dest("dest");
    EXPECT_EQ(patches::UnrarTo(ExeFolder() + "\\fixtures\\" + u.archive, dest.path(), {}), patches::Unpacked::kOk);
    std::string got = ReadFile(dest / u.file);
    if (u.content.empty())
      EXPECT_FALSE(got.empty());
    else
      EXPECT_EQ(got, u.content);
  }

  std::string good = *drops / "RarMod.rar";
  WriteFile(good, Rar4({{"modinfo.lua", "from rar", 8}}));
  Drop({good});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(Mods() + "\\RarMod\\modinfo.lua"), "from rar");
  EXPECT_EQ(ReadFile(ModSettings()), Line("RarMod"));

  // The first part alone: its last file is cut short, so nothing is installed.
  std::string part = *drops / "Split.part1.rar";
  WriteFile(part, Rar4({{"modinfo.lua", "m", 1}, {"big.bin", std::string(50, 'y'), 100}}, true));
  Drop({part});
  EXPECT_EQ(Label(), "安装失败。");
  EXPECT_EQ(Folders(Mods()), (std::set<std::string>{"RarMod"}));

  WriteFile(*drops / "bad.rar", "Rar!\x1a\x07\x00 broken");
  Drop({*drops / "bad.rar"});
  EXPECT_EQ(Label(), "安装失败。");
  EXPECT_EQ(ReadFile(ModSettings()), Line("RarMod"));
  ExpectNoLeftovers();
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
  patches::DropFiles(mw->patches, ModFolder("M"));
  EXPECT_EQ(Label(), ConvertText(kWorking, kConvToTraditional));
  Settle();
  EXPECT_EQ(Label(), "安裝完畢。");
  RunTimer(*mw, kDropCaptionReset);
  EXPECT_EQ(Label(), ConvertText(kPrompt, kConvToTraditional));
}

// A drop while another is installed waits its turn; the label says it is working until
// the last one is done.
TEST_F(ModInstallTest, DropsAreInstalledInTurn) {
  std::string zip = Zip("z.zip", {{"Z/modinfo.lua", "z"}});
  std::string first = ModFolder("First");
  patches::DropFiles(mw->patches, zip);
  patches::DropFiles(mw->patches, first);
  EXPECT_EQ(Label(), kWorking);
  // The result of an earlier drop gives way to "working" while another is under way.
  RunTimer(*mw, kDropCaptionReset);
  EXPECT_EQ(Label(), kWorking);
  Settle();
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(ModSettings()), Line("Z") + Line("First"));
  EXPECT_EQ(Folders(Mods()), (std::set<std::string>{"First", "Z"}));
}

// Without a worker thread the drop is refused whole and said; the next drop installs.
TEST_F(ModInstallTest, NoWorkerRefusesTheDropAndSaysSo) {
  FailWorkerStartsForTests(true);
  patches::DropFiles(mw->patches, ModFolder("M"));
  FailWorkerStartsForTests(false);
  EXPECT_FALSE(patches::ModInstallBusy(mw->patches));
  EXPECT_EQ(Label(), "安装失败。");
  EXPECT_EQ(prompter.LastText(), "无法安装MOD。\r\n系统资源不足，请稍后再试。");
  EXPECT_FALSE(IsDir(Mods() + "\\M"));
  EXPECT_FALSE(FileExists(ModSettings()));
  Drop({ModFolder("M")});
  EXPECT_EQ(Label(), "安装完毕。");
  EXPECT_EQ(ReadFile(ModSettings()), Line("M"));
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
  patches::DropFiles(mw->patches, ModFolder("M"));
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(mw->game.gameSeen);
  EXPECT_FALSE(patches::ModInstallBusy(mw->patches));
  EXPECT_FALSE(IsDir(Mods() + "\\M"));
  EXPECT_FALSE(FileExists(ModSettings()));
  EXPECT_EQ(Label(), kPrompt);
}

// Closing the program while a mod is being copied or unpacked: the install is undone,
// the installed version stays whole and nothing of the new one is left.
TEST_F(ModInstallTest, ClosingDuringAnInstallLeavesNoHalfMod) {
  std::string mod = ModFolder("MyMod", "v1");
  Drop({mod});
  WriteFile(mod + "\\scripts\\modmain.lua", "v2");
  WriteFile(mod + "\\scripts\\extra.lua", "v2");
  HWND main = mw->hwnd;
  std::atomic<bool> closing{false};
  SetCopyHookForTests([main, &closing](const std::string&, const std::function<bool()>& stopping) {
    if (closing.exchange(true)) return;
    PostMessageW(main, WM_CLOSE, 0, 0);
    for (int i = 0; i < 10000 && !stopping(); ++i) Sleep(1);
  });
  patches::DropFiles(mw->patches, mod);
  for (int i = 0; i < 6000 && Main(); ++i) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    PumpPendingMessages();
  }
  ASSERT_EQ(Main(), nullptr) << "the window did not close";
  mw = nullptr;
  EXPECT_EQ(ReadFile(Mods() + "\\MyMod\\scripts\\modmain.lua"), "v1");
  EXPECT_FALSE(FileExists(Mods() + "\\MyMod\\scripts\\extra.lua"));
  EXPECT_EQ(ReadFile(ModSettings()), Line("MyMod"));
  ExpectNoLeftovers();
}

// Through the registered drop target, as the shell drops: only over the group box, taken
// at once and installed afterwards; a path without a GBK form is refused rather than
// passed on as another name.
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
  // The drop call has returned before anything was installed.
  EXPECT_EQ(Label(), kPrompt);
  EXPECT_FALSE(IsDir(Mods() + "\\Good"));

  PumpPendingMessages();
  Settle();
  EXPECT_EQ(Label(), "部分MOD安装失败。");
  EXPECT_EQ(ReadFile(ModSettings()), Line("Good"));
  EXPECT_EQ(Folders(Mods()), (std::set<std::string>{"Good"}));
}

// WinRAR's rar.exe when the registry names it: its command line, its exit code, and a
// bound on its run.
class ModRarTest : public ModInstallTest {
 protected:
  // Our fake rar.exe in a WinRAR folder, registered as WinRAR's.
  std::string InstallFakeWinRar(const std::string& folder) {
    CreateDir(folder);
    EXPECT_TRUE(CopyFileW(W(ExeFolder() + "\\fakes\\fake_rar.exe").c_str(), W(folder + "\\rar.exe").c_str(), FALSE));
    RegisterWinRar(folder);
    return folder + "\\rar.exe";
  }
  void RegisterWinRar(const std::string& folder) {
    RegKey key;
    EXPECT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, L"WinRAR\\DefaultIcon", 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              key.put(), nullptr),
              ERROR_SUCCESS);
    std::wstring icon = W(folder + "\\WinRAR.exe,0");
    RegSetValueExW(key.get(), nullptr, 0, REG_SZ, (const BYTE*)icon.c_str(), (DWORD)(icon.size() + 1) * 2);
  }
  bool RarRunning() {
    bool running = false;
    proc::ForEachProcess([&](DWORD, const std::string& name) {
      running = running || EqualsNoCase(name, "rar.exe");
      return !running;
    });
    return running;
  }
};

TEST_F(ModRarTest, TheRegistrationIsTheTestsOwn) {
  // Written through the overridden root, it lands below the tests' key.
  RegisterWinRar("C:\\nowhere");
  RegKey key;
  EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (classesKey + L"\\WinRAR\\DefaultIcon").c_str(), 0, KEY_READ, key.put()),
            ERROR_SUCCESS);
  patches::FindRarAtStart(mw->patches);
  EXPECT_EQ(mw->patches.rarPath, "");  // C:\nowhere\rar.exe does not exist
}

TEST_F(ModRarTest, WinRarRunsWithItsCommandLineAndMustSucceed) {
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

  // What it unpacked before saying it failed is not installed.
  patches::SetRarTimeoutForTests(2000);
  struct Row {
    const char* what;
    std::string archive;
  } rows[] = {
      {"exit code", "Failed\\modinfo.lua=x\r\n!exit 3\r\n"},
      {"never ends", "Failed\\modinfo.lua=x\r\n!hang\r\n"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    WriteFile(archive, r.archive);
    Drop({archive});
    EXPECT_EQ(Label(), "安装失败。");
    EXPECT_EQ(Folders(Mods()), (std::set<std::string>{"RarMod"}));
    EXPECT_EQ(ReadFile(ModSettings()), Line("RarMod"));
    EXPECT_FALSE(RarRunning());
    ExpectNoLeftovers();
  }

  // A rar.exe that cannot be started.
  WriteFile(rar, "not a program");
  Drop({archive});
  EXPECT_EQ(Label(), "安装失败。");
  EXPECT_EQ(ReadFile(ModSettings()), Line("RarMod"));
}

TEST_F(ModRarTest, ClosingWhileRarRunsEndsIt) {
  TempDir programs("winrar");
  InstallFakeWinRar(programs / "WinRAR");
  patches::FindRarAtStart(mw->patches);
  std::string archive = *drops / "slow.rar";
  WriteFile(archive, "Slow\\modinfo.lua=x\r\n!hang\r\n");
  patches::DropFiles(mw->patches, archive);
  // rar.exe has begun writing into the temp folder.
  for (int i = 0; i < 6000 && !IsDir(Temp() + "\\Slow"); ++i) Sleep(5);
  ASSERT_TRUE(RarRunning());
  CloseMain();
  EXPECT_FALSE(RarRunning());
  EXPECT_TRUE(Folders(Mods()).empty());
  ExpectNoLeftovers();
}

}  // namespace
}  // namespace lk::test
