// The settings store on real profile files: redirect, portable mode, read limit.
#include <windows.h>

#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "support.h"

namespace lk::test {
namespace {

namespace set = settings;

class SettingsTest : public AppTest {};

TEST_F(SettingsTest, RunsUnderChineseCodePage) { EXPECT_EQ(GetACP(), 936u); }

TEST_F(SettingsTest, RedirectSendsEveryAccessToTheChosenFolder) {
  set::PrepareDataFolder();
  ASSERT_FALSE(set::Portable());
  TempDir cfg("cfg");
  set::Set("GamePath", "C:\\before");
  set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg.path());
  EXPECT_EQ(set::File(), cfg.path() + "\\config.ini");
  EXPECT_EQ(set::Get("GamePath"), "");  // the redirected file is empty
  set::Set("GamePath", "D:\\游戏");
  EXPECT_EQ(set::Read(cfg / "config.ini", "Config", "GamePath"), "D:\\游戏");
  EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "GamePath"), "C:\\before");
  // The redirect is never looked for in the redirected file.
  EXPECT_EQ(set::Read(cfg / "config.ini", "Config", "iniPath"), "");
  // Resolved anew on each access: removing the redirect takes effect at once.
  set::Remove(set::DefaultFile(), set::kSection, "iniPath");
  EXPECT_EQ(set::Get("GamePath"), "C:\\before");
}

TEST_F(SettingsTest, PresetFileIgnoresTheRedirect) {
  set::PrepareDataFolder();
  TempDir cfg("cfg");
  set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg.path());
  EXPECT_EQ(set::PresetFile(), programFiles->path() + "\\Quillfen\\Larderkeep\\config2.ini");
}

TEST_F(SettingsTest, ValuesRoundTripAndEmptyValuesReadAsDefaults) {
  set::PrepareDataFolder();
  set::Set("SKIDROW", "ture");
  EXPECT_EQ(set::Get("SKIDROW"), "ture");
  set::Set("TimeRemaining", "");
  EXPECT_EQ(set::Get("TimeRemaining", "10"), "");  // stored empty: the key exists
  set::Del("TimeRemaining");
  EXPECT_EQ(set::Get("TimeRemaining", "10"), "10");
  EXPECT_EQ(set::Get("Missing"), "");
  EXPECT_NE(ReadFile(set::DefaultFile()).find("SKIDROW=ture"), std::string::npos);
}

TEST_F(SettingsTest, LongValuesAreCutAt10239Bytes) {
  set::PrepareDataFolder();
  std::string longValue(12000, 'v');
  WriteFile(set::DefaultFile(), "[Config]\r\nBig=" + longValue + "\r\n");
  std::string got = set::Get("Big");
  EXPECT_EQ(got.size(), 10239u);
  EXPECT_EQ(got, longValue.substr(0, 10239));
}

TEST_F(SettingsTest, DataFolderIsMadeUnderProgramFiles) {
  set::PrepareDataFolder();
  EXPECT_FALSE(set::Portable());
  EXPECT_TRUE(IsDir(programFiles->path() + "\\Quillfen\\Larderkeep"));
  EXPECT_TRUE(FileExists(programFiles->path() + "\\Quillfen\\Larderkeep\\Larderkeep.test"));
  EXPECT_EQ(set::DataFolder(), programFiles->path() + "\\Quillfen\\Larderkeep\\");
}

TEST_F(SettingsTest, PortableWhenTheCompanyFolderCannotBeMade) {
  // A file where the folder should be makes the creation fail.
  WriteFile(*programFiles / "Quillfen", "x");
  set::PrepareDataFolder();
  EXPECT_TRUE(set::Portable());
  std::string exeFolder = programFiles->path() + "\\app";
  EXPECT_EQ(set::DataFolder(), exeFolder + "\\");
  EXPECT_EQ(set::DefaultFile(), exeFolder + "\\config.ini");
  EXPECT_EQ(set::PresetFile(), exeFolder + "\\config2.ini");
}

TEST_F(SettingsTest, PortableWhenTheTestFileCannotBeWritten) {
  set::PrepareDataFolder();
  set::SetPortable(false);
  // Held open without sharing, the test file cannot be replaced.
  std::string testFile = programFiles->path() + "\\Quillfen\\Larderkeep\\Larderkeep.test";
  HANDLE h = CreateFileW(W(testFile).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  set::PrepareDataFolder();
  CloseHandle(h);
  EXPECT_TRUE(set::Portable());
}

}  // namespace
}  // namespace lk::test
