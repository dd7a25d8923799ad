/*
 * Checks LiesInExtractionFolder against folder names that archive viewers create and ordinary
 * names that resemble them.
 */
#include <gtest/gtest.h>

#include "base/core/temp_folder.h"

namespace lk {
namespace {

// The Temp rows need both a number and an underscore, in either letter case: temp12_x.zip matches,
// Temp1 and Temp_ do not.
TEST(TempFolder, ArchiveViewersExtractionFoldersAreRecognised) {
  struct Case {
    // In these bytes the second half of 運 equals a backslash, which must not be taken for a
    // separator.
    const char* path;
    bool temporary;
  } cases[] = {
      {"C:\\Users\\p\\AppData\\Local\\Temp\\Temp1_Larderkeep-1.77-win7-11-x64.zip\\Larderkeep.exe", true},
      {"D:\\tmp\\temp12_x.zip", true},
      {"C:\\T\\7zO8C2A1F3B\\Larderkeep.exe", true},
      {"C:\\T\\Rar$EXa1234.5678\\Larderkeep.exe", true},
      {"C:\\T\\Rar$DIa0.123\\Larderkeep.exe", true},
      {"C:\\T\\BNZ.5f1a2b\\Larderkeep.exe", true},
      {"D:\\Games\\Larderkeep\\Larderkeep.exe", false},
      {"D:\\Temp\\Larderkeep.exe", false},          // a folder the player named so
      {"D:\\Temp1\\Larderkeep.exe", false},
      {"D:\\Temp_\\Larderkeep.exe", false},
      {"D:\\7z\\Larderkeep.exe", false},
      {"D:\\饥荒運\\Larderkeep.exe", false},         // 運 ends in 0x5C
      {"D:\\Rar$EX運\\Larderkeep.exe", true},
      {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(LiesInExtractionFolder(c.path), c.temporary) << c.path;
}

}  // namespace
}  // namespace lk
