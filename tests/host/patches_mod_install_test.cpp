// The mod installer's rules that need no Windows.
#include <gtest/gtest.h>

#include "patches/core/mod_install.h"
#include "patches_fixtures.h"

namespace lk::patches {
namespace {

using fixtures::Crlf;

// "運" is DF 5C: its second byte is a backslash.
const std::string kTrail5C = "運";

// The several flag follows the form of the text, not the number of items. A text without a line
// break is taken whole as one item; once items end in CR LF it is the list form, even with one
// item in it. The empty piece after the last CR LF is not an item.
TEST(ModInstall, DroppedListOneOrSeveral) {
  struct {
    std::string_view text;
    std::vector<std::string> items;
    bool several;
  } cases[] = {
      {"C:\\mods\\MyMod", {"C:\\mods\\MyMod"}, false},
      {"C:\\a.zip\r\nD:\\b\r\n", {"C:\\a.zip", "D:\\b"}, true},
      {"C:\\a.zip\r\n", {"C:\\a.zip"}, true},  // one item in the list form
      {"", {}, false},
  };
  for (auto& c : cases) {
    DroppedList list = SplitDroppedList(c.text);
    EXPECT_EQ(list.items, c.items) << c.text;
    EXPECT_EQ(list.several, c.several) << c.text;
  }
}

// The cases pin down which bits are looked at: 0x10 must be set, and 0x1, 0x2, 0x4 and 0x20 must
// all be clear, while 0x80 and 0x400 are ignored. 0xFFFFFFFF, which Windows returns for a path it
// cannot read, has all the bits set and so fails the same test.
TEST(ModInstall, OnlyAPlainDirectoryIsAFolderItem) {
  struct {
    std::uint32_t attributes;
    bool folder;
  } cases[] = {
      {0x10, true},
      {0x10 | 0x80, true},    // bits outside the mask do not count
      {0x10 | 0x400, true},   // reparse point
      {0x10 | 0x1, false},    // read-only folder
      {0x10 | 0x2, false},
      {0x10 | 0x4, false},
      {0x10 | 0x20, false},
      {0x20, false},          // a file
      {0xFFFFFFFF, false},    // the item does not exist
  };
  for (auto& c : cases) EXPECT_EQ(IsFolderItem(c.attributes), c.folder) << std::hex << c.attributes;
}

// Only the last extension is cut off, so "workshop-1.part1.rar" gives "workshop-1.part1". The name
// is going to be a folder, so a stem that cannot be one gives an empty string: "...zip" would
// leave "..", the parent folder.
TEST(ModInstall, ArchivesByExtensionInAnyCase) {
  struct {
    std::string name;
    ArchiveKind kind;
    std::string modName;  // when the archive's root holds modinfo.lua
  } cases[] = {
      {"C:\\d\\mod.zip", ArchiveKind::kZip, "mod"},
      {"C:\\d\\my mod.rar", ArchiveKind::kRar, "my mod"},
      {"C:\\模組\\" + kTrail5C + ".zip", ArchiveKind::kZip, kTrail5C},
      {"C:\\d\\MOD.ZIP", ArchiveKind::kZip, "MOD"},
      {"C:\\d\\mod.Rar", ArchiveKind::kRar, "mod"},
      {"C:\\d\\workshop-1.part1.rar", ArchiveKind::kRar, "workshop-1.part1"},
      {"C:\\d\\.zip", ArchiveKind::kZip, ""},
      {"C:\\d\\...zip", ArchiveKind::kZip, ""},
      {"C:\\d\\mod.zip.txt", ArchiveKind::kNone, ""},
      {"C:\\d\\modzip", ArchiveKind::kNone, ""},
      {"zip", ArchiveKind::kNone, ""},
      {"", ArchiveKind::kNone, ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ArchiveKindOf(c.name), c.kind) << c.name;
    EXPECT_EQ(ArchiveModName(c.name), c.modName) << c.name;
  }
}

// Both functions work on unsigned 64-bit sizes and stop at the end of the range. RoomLeft gives 0
// when the free space is at or below the margin, where a plain subtraction would wrap to a huge
// number.
TEST(ModInstall, RoomLeftKeepsAMarginAndSizesDoNotWrap) {
  EXPECT_EQ(RoomLeft(0), 0u);
  EXPECT_EQ(RoomLeft(kFreeSpaceMargin), 0u);
  EXPECT_EQ(RoomLeft(kFreeSpaceMargin + 5), 5u);
  EXPECT_EQ(AddSizes(1, 2), 3u);
  // Stated sizes come from the archive: two huge ones must not add up to a small one.
  EXPECT_EQ(AddSizes(UINT64_MAX - 1, 5), UINT64_MAX);
  // Wrapping would give UINT64_MAX - 1 here, so the exact value matters.
  EXPECT_EQ(AddSizes(UINT64_MAX, UINT64_MAX), UINT64_MAX);
}

// An empty result means that the path has no usable last part, as with a drive root or "..". The
// search for the separator has to step over whole double-byte characters, or a name ending in 5C
// would be cut to nothing.
TEST(ModInstall, ModFolderNameIsTheLastPart) {
  struct {
    std::string path, name;
  } cases[] = {
      {"C:\\Users\\me\\Desktop\\MyMod", "MyMod"},
      {"C:\\" + kTrail5C + "\\Mod", "Mod"},
      {"C:\\mods\\" + kTrail5C, kTrail5C},  // its trail byte is no separator
      {"MyMod", "MyMod"},
      {"C:\\", ""},
      {"C:\\a\\..", ""},
  };
  for (auto& c : cases) EXPECT_EQ(ModFolderName(c.path), c.name) << c.path;
}

// Registering a name that is already there returns the text byte for byte, so dropping a mod again
// does not make the file grow. A name must match whole: "MyMo" is not found although "MyMod" is
// registered.
TEST(ModInstall, RegistrationIsAppendedOnce) {
  const std::string line = "ModManager:AddMod(\"MyMod\")";
  // A missing file is created empty, so the first registration makes it CR LF + line.
  std::string settings = RegisterMod("", "MyMod");
  EXPECT_EQ(settings, "\r\n" + line);
  EXPECT_EQ(RegisterMod(settings, "MyMod"), settings);  // the second drop
  EXPECT_TRUE(HasModRegistration(settings, "MyMod"));
  EXPECT_FALSE(HasModRegistration(settings, "MyMo"));

  // The shipped text ends in a line break already, so the added CR LF leaves a blank line before
  // the first new entry. Lines of an LF file keep their LF; only what is appended has CR LF.
  for (std::string shipped : {std::string(fixtures::kModSettingsLf), Crlf(fixtures::kModSettingsLf)}) {
    EXPECT_EQ(RegisterMod(shipped, "OldMod"), shipped);
    std::string two = RegisterMod(RegisterMod(shipped, "MyMod"), "Other Mod");
    EXPECT_EQ(two, shipped + "\r\n" + line + "\r\nModManager:AddMod(\"Other Mod\")");
  }
  // Without a mod name there is nothing to register, and the text stays as it was.
  EXPECT_EQ(RegisterMod("x", ""), "x");
}

TEST(ModInstall, NamesWithABackslashByteStayOneLuaString) {
  std::string settings = RegisterMod(fixtures::kModSettingsLf, kTrail5C);
  // The expected bytes inside the quotes are DF 5C 5C: the trail byte is doubled, so Lua reads the
  // pair back as one backslash and gets DF 5C again.
  EXPECT_EQ(ModRegistrationLine(kTrail5C), "ModManager:AddMod(\"\xDF\\\\\")");
  EXPECT_TRUE(HasModRegistration(settings, kTrail5C));
  EXPECT_EQ(RegisterMod(settings, kTrail5C), settings);
  // GTEST_SKIP leaves the test at once, so the checks that need no Lua stand before it.
  if (!fixtures::LuacPresent()) GTEST_SKIP() << "luac5.1 not installed";
  EXPECT_TRUE(*fixtures::LuaParses(settings));
  // Unescaped, the trail byte would escape the closing quote.
  EXPECT_FALSE(*fixtures::LuaParses("ModManager:AddMod(\"" + kTrail5C + "\")\n"));
}

TEST(ModInstall, RegisteredSettingsStillParse) {
  if (!fixtures::LuacPresent()) GTEST_SKIP() << "luac5.1 not installed";
  for (std::string settings : {std::string(fixtures::kModSettingsLf), Crlf(fixtures::kModSettingsLf), std::string()}) {
    // Each name is added to the result of the one before, so the parser sees a file with three
    // registrations. The empty start text stands for a settings file that did not exist.
    for (const char* name : {"MyMod", "workshop-12345", "模組 二"}) settings = RegisterMod(settings, name);
    EXPECT_TRUE(*fixtures::LuaParses(settings)) << settings;
  }
}

TEST(ModInstall, ArchiveEntryNames) {
  for (std::string name : std::vector<std::string>{"MyMod/", "MyMod/modinfo.lua", "MyMod\\scripts\\a.lua", "a/./b", "..a/b", "a../b",
                           "a/.hidden", "a//b", kTrail5C + "/modinfo.lua", "模組/x.lua"})
    EXPECT_TRUE(IsSafeEntryName(name)) << name;
  // Parts made of dots and blanks are refused as well as "..", because Windows drops dots and
  // blanks at the end of a name. Two strings are built in pieces for C++'s sake: "\x01b" would be
  // read as one hex escape, and the text with a NUL needs its length given.
  for (std::string name : std::vector<std::string>{"", "/etc/passwd", "\\Windows\\x", "//server/share/x", "C:/x", "C:x", "c:\\x",
                           "a/../b", "..", "../x", "a\\..\\b", "a/..", "a\\..", "a/.../b", "a/.. /b", "a/. ./b",
                           "x.lua:stream", std::string("a\x01") + "b", std::string("a\0b", 3),
                           "\xDF\\..\\x"})  // 0x5C counts as a separator even as a trail byte
    EXPECT_FALSE(IsSafeEntryName(name)) << name;

  // Slashes become backslashes and the one at the end stays, which keeps a folder entry
  // recognizable. A name that IsSafeEntryName refuses gives an empty path.
  EXPECT_EQ(EntryRelativePath("MyMod/scripts/"), "MyMod\\scripts\\");
  EXPECT_EQ(EntryRelativePath(kTrail5C + "/a"), kTrail5C + "\\a");
  EXPECT_EQ(EntryRelativePath("../x"), "");
}

// Names Windows cannot give a file: refused with their reason rather than written elsewhere.
TEST(ModInstall, ReservedWindowsNames) {
  // A device name counts in any part of the path, in any case and with any extension, even with a
  // blank before the dot. A part that ends in a dot or a blank is refused too, since Windows would
  // store it under another name.
  for (const char* name : {"CON", "con", "aux.lua", "MyMod/nul.txt", "MyMod\\PRN", "MyMod/COM1.lua", "lpt9",
                           "CONIN$", "conout$.txt", "MyMod/nul .txt", "MyMod/a.", "MyMod/a ", "MyMod./x", "MyMod /x"})
    EXPECT_TRUE(HasReservedPart(name)) << name;
  // Only the whole stem counts, so "console" and "nul_x" pass, and so do COM0 and COM10, which lie
  // outside COM1 to COM9.
  for (const char* name : {"MyMod/", "MyMod/modinfo.lua", "console.lua", "MyMod/auxiliary.lua", "COM0", "COM10",
                           "LPT", "nul_x.lua", "MyMod/.hidden", "a b/c d.lua", "模組/x.lua"})
    EXPECT_FALSE(HasReservedPart(name)) << name;
}

// The quotes and the icon index after the comma are dropped, then the part after the last
// backslash is replaced by rar.exe. A value without a folder gives an empty string, so no program
// is looked up by its bare name.
TEST(ModInstall, RarFromTheRegistry) {
  struct {
    std::string value, rar;
  } cases[] = {
      {"C:\\Program Files\\WinRAR\\WinRAR.exe,0", "C:\\Program Files\\WinRAR\\rar.exe"},
      {"\"C:\\Program Files\\WinRAR\\WinRAR.exe\",0", "C:\\Program Files\\WinRAR\\rar.exe"},
      {"D:\\" + kTrail5C + "\\WinRAR.exe,0", "D:\\" + kTrail5C + "\\rar.exe"},
      {"D:\\x" + kTrail5C + ",0", "D:\\rar.exe"},  // the trail byte is not the last backslash
      {"WinRAR.exe,0", ""},
      {"", ""},
  };
  for (auto& c : cases) EXPECT_EQ(RarPathFromDefaultIcon(c.value), c.rar) << c.value;
}

// The backslash at the end of the target folder is dropped, because a backslash right before a
// closing quote escapes that quote on a Windows command line. A 5C that is a trail byte must stay,
// or half a character would be lost.
TEST(ModInstall, RarCommandLine) {
  EXPECT_EQ(RarCommandLine("C:\\Program Files\\WinRAR\\rar.exe", "D:\\dl\\a mod.rar", "C:\\data\\mods_tmp\\"),
            "\"C:\\Program Files\\WinRAR\\rar.exe\" x -y \"D:\\dl\\a mod.rar\" \"C:\\data\\mods_tmp\"");
  EXPECT_EQ(RarCommandLine("r.exe", "a.rar", "C:\\" + kTrail5C), "\"r.exe\" x -y \"a.rar\" \"C:\\" + kTrail5C + "\"");
  EXPECT_EQ(RarCommandLine("", "a.rar", "C:\\t"), "");
}

// The second flag only chooses between the two failure texts and changes nothing when the first is
// false. The third acts as true when it is left out.
TEST(ModInstall, ResultText) {
  EXPECT_EQ(DropResultText(false, false), kDropDone);
  EXPECT_EQ(DropResultText(false, true), kDropDone);
  EXPECT_EQ(DropResultText(true, true), kDropSomeFailed);
  EXPECT_EQ(DropResultText(true, false), kDropFailed);
  // Nothing installable is said so; a failure is said first.
  EXPECT_EQ(DropResultText(false, false, false), kDropNothing);
  EXPECT_EQ(DropResultText(false, true, false), kDropNothing);
  EXPECT_EQ(DropResultText(true, false, false), kDropFailed);
}

}  // namespace
}  // namespace lk::patches
