// Backup names, their list entries and the way back from an entry to its folder.
#include <gtest/gtest.h>

#include "base/core/gbk.h"
#include "saves/core/backup_name.h"

namespace lk::saves {
namespace {

TEST(BackupName, FromClockWithoutLeadingZeros) {
  struct {
    LocalTime t;
    const char* name;
  } cases[] = {
      {{2013, 5, 23, 9, 5, 7}, "2013@5@23  9@5@7"},
      {{2013, 12, 1, 0, 0, 0}, "2013@12@1  0@0@0"},
      {{2024, 10, 31, 23, 59, 59}, "2024@10@31  23@59@59"},
  };
  for (auto& c : cases) EXPECT_EQ(BackupName(c.t), c.name);
}

TEST(BackupName, EntryAndItsInverse) {
  struct {
    const char* name;
    const char* entry;
  } cases[] = {
      {"2013@5@23  9@5@7", "2013/5/23  9:5:7"},
      {"2013@5@23  9@5@7 [A]", "2013/5/23  9:5:7 [A]"},
      {"2024@10@31  23@59@59", "2024/10/31  23:59:59"},
      // Not made by the program but five parts: listed, and they lead back.
      {"my@old@save@copy@x", "my/old/save:copy:x"},
      // "癅" is B0 40 and "閉" E9 5D: their trail bytes are "@" and "]".
      {"癅1@2@3@4@5", "癅1/2/3:4:5"},
      {"1@2@3@4@閉", "1/2/3:4:閉"},
  };
  for (auto& c : cases) {
    EXPECT_EQ(EntryOfFolderName(c.name), c.entry) << c.name;
    EXPECT_EQ(FolderNameOfEntry(c.entry), c.name) << c.entry;
  }
}

// The quick way for ASCII names gives exactly what the general way gives.
TEST(BackupName, AsciiEntryMatchesTheGeneralWay) {
  for (const char* name : {"2013@5@23  9@5@7", "2013@5@23  9@5@7 [A]", "my@old@save@copy@x", "@@@@", "save",
                           "a@b", "1@2@3@4", "1@2@3@4@5@6", "@", "", "1@2@3@4@", "x@y@z@w@v [A] [A]"}) {
    std::wstring wide(name, name + std::char_traits<char>::length(name)), entry = L"stale";
    ASSERT_TRUE(EntryOfAsciiFolderName(wide, entry)) << name;
    std::string general = EntryOfFolderName(name);
    EXPECT_EQ(entry, std::wstring(general.begin(), general.end())) << name;
  }
  // Names the quick way leaves to the general one.
  std::wstring entry;
  for (const wchar_t* name : {L"\u996520@1@2@3@4", L"1@2@3@4@5\u00e9", L"1:2@3@4@5@6", L"1/2@3@4@5@6"})
    EXPECT_FALSE(EntryOfAsciiFolderName(name, entry));
}

TEST(BackupName, NamesThatAreNotFivePartsAreNotListed) {
  for (const char* name : {"save", "a@b", "1@2@3@4", "1@2@3@4@5@6", "1@2@3  4@5@6@7", "@", "",
                           "癅癅癅癅@x"})  // the second byte of 癅 is no separator
    EXPECT_EQ(EntryOfFolderName(name), "") << name;
}

TEST(BackupName, EntriesThatDoNotSplitHaveNoFolder) {
  for (const char* entry : {"", "2013/5/23", "2013/5/23  9:5", "2013/5/23/1  9:5:7", "a/b/c:d:e:f", "/",
                            "2013:5:23  9:5:7"})
    EXPECT_EQ(FolderNameOfEntry(entry), "") << entry;
  // Pieces are not checked here; the callers decide what they may touch.
  EXPECT_EQ(FolderNameOfEntry("..\\..\\x/1/2  3:4:5"), "..\\..\\x@1@2  3@4@5");
}

TEST(BackupName, OnlyTheProgramsOwnShapeIsABackupName) {
  for (const char* name : {"2013@5@23  9@5@7", "2013@5@23  9@5@7 [A]", "1@1@1  0@0@0", "99999@12@31  23@59@59"})
    EXPECT_TRUE(IsBackupName(name)) << name;
  for (const char* name : {"", "save", "my@old@save@copy@x", "2013@5@23 9@5@7", "2013@5@23  9@5@7 [B]",
                           "2013@5@23  9@5@7 [A] [A]", "2013@5@23  9@5@7\\..", "..\\2013@5@23  9@5@7",
                           "2013@5@23  9@5@", "123456@5@23  9@5@7", "2013@5@23  9@5@7 ", "C:\\",
                           "2013@-5@23  9@5@7"})
    EXPECT_FALSE(IsBackupName(name)) << name;
}

TEST(BackupName, AutomaticEntriesEndWithABracket) {
  EXPECT_TRUE(IsAutomaticEntry("2013/5/23  9:5:7 [A]"));
  EXPECT_TRUE(IsAutomaticEntry("x]"));
  EXPECT_FALSE(IsAutomaticEntry("2013/5/23  9:5:7"));
  EXPECT_FALSE(IsAutomaticEntry(""));
  EXPECT_FALSE(IsAutomaticEntry("1/2/3:4:閉"));  // E9 5D ends in the byte of "]"
}

TEST(BackupName, PlainFolderNames) {
  for (const char* name : {"2013@5@23  9@5@7", "饥荒運行", "a b", "閉"}) EXPECT_TRUE(IsPlainFolderName(name)) << name;
  for (const char* name : {"", ".", "..", "a\\b", "..\\x", "a/b", "C:", "運\\x"})
    EXPECT_FALSE(IsPlainFolderName(name)) << name;
}

TEST(BackupName, SplitNeverCutsADoubleByteCharacter) {
  auto parts = SplitGbk("癅@運@", '@');
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(parts[0], "癅");
  EXPECT_EQ(parts[1], "運");
  EXPECT_EQ(parts[2], "");
  EXPECT_EQ(SplitGbk("", '@').size(), 1u);
}

}  // namespace
}  // namespace lk::saves

namespace lk::saves {
namespace {

// Backup names carry no leading zeros, so text order is not age order.
TEST(BackupAge, OrdersByTheTimeInTheName) {
  struct {
    const char* older;
    const char* newer;
  } rows[] = {
      {"2026@12@14  9@0@0", "2026@12@14  10@0@0"},
      {"2026@2@1  0@0@0", "2026@10@1  0@0@0"},
      {"2025@12@31  23@59@59 [A]", "2026@1@1  0@0@0"},
      {"2026@1@1  0@0@9", "2026@1@1  0@0@10 [A]"},
  };
  for (auto& r : rows) {
    LocalTime a, b;
    ASSERT_TRUE(BackupTimeOf(r.older, a)) << r.older;
    ASSERT_TRUE(BackupTimeOf(r.newer, b)) << r.newer;
    EXPECT_TRUE(Earlier(a, b)) << r.older << " < " << r.newer;
    EXPECT_FALSE(Earlier(b, a));
  }
  LocalTime t;
  EXPECT_FALSE(BackupTimeOf("my@old@save@copy@x", t));
}

TEST(TempFolders, OnlyExactShapesAreRecognised) {
  struct {
    const char* name;
    TempKind kind;
  } rows[] = {
      {"~lkbackup.12.345.0", TempKind::kBackupCopy}, {"~lkdel.1.2.3", TempKind::kDeleted},
      {"~lkrestore.9.9.9", TempKind::kRestoreCopy},  {"~lkold.4.5.6", TempKind::kOldSave},
      {"~lkkept.4.5.6", TempKind::kKeptSave},        {"~lkdel.1.2", TempKind::kNone},
      {"~lkdel.1.2.3.4", TempKind::kNone},           {"~lkdel.1.2.x", TempKind::kNone},
      {"~lkdel..2.3", TempKind::kNone},              {"lkdel.1.2.3", TempKind::kNone},
      {"~lkdelete.1.2.3", TempKind::kNone},          {"~lkold.1.2.3 ", TempKind::kNone},
      {"save", TempKind::kNone},                     {"2013@5@23  9@5@7", TempKind::kNone},
  };
  for (auto& r : rows) EXPECT_EQ(TempKindOf(r.name), r.kind) << r.name;
  EXPECT_EQ(TempKindOf(std::string("~lk") + TempKindTag(TempKind::kDeleted) + ".1.2.3"), TempKind::kDeleted);
}

}  // namespace
}  // namespace lk::saves
