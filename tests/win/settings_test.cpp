// The settings store on real profile files: redirect, portable mode, read limit.
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "backup_fixture.h"
#include "support.h"

namespace lk::test {
namespace {

namespace set = settings;

class SettingsTest : public AppTest {};

// The second run of these tests sets LK_EXPECT_ACP (1252: a Western Windows).
TEST_F(SettingsTest, RunsUnderTheExpectedCodePage) {
  char want[16] = {};
  if (!GetEnvironmentVariableA("LK_EXPECT_ACP", want, sizeof want)) strcpy(want, "936");
  EXPECT_EQ(GetACP(), (UINT)atoi(want));
}

TEST_F(SettingsTest, ChineseValuesAreStoredAsGbkBytesWhateverTheCodePage) {
  set::PrepareDataFolder();
  std::string root = "D:\\" + TrickyName() + "\\饥荒";
  set::Set("GamePath", root);
  set::Set("BackUpPath", "E:\\备份\\");
  EXPECT_EQ(set::Get("GamePath"), root);
  EXPECT_EQ(set::Get("BackUpPath"), "E:\\备份\\");
  EXPECT_EQ(ReadFile(set::File()), "[Config]\r\nGamePath=" + root + "\r\nBackUpPath=E:\\备份\\\r\n");
  // A file written by an older copy (GBK) reads the same.
  WriteFile(set::File(), "[Config]\r\nSaveFilePath=C:\\存档\\\r\n");
  EXPECT_EQ(set::Get("SaveFilePath"), "C:\\存档\\");
}

// Notepad stores UTF-8 (with or without a byte-order mark) when the player edits the file.
TEST_F(SettingsTest, FileSavedAsUtf8IsReadAsUtf8AndWrittenBackAsGbk) {
  set::PrepareDataFolder();
  std::string utf8 = "[Config]\r\nGamePath=D:\\\xE9\xA5\xA5\xE8\x8D\x92\r\n";  // D:\饥荒
  for (std::string bom : {std::string(), std::string("\xEF\xBB\xBF")}) {
    SCOPED_TRACE(bom.empty() ? "no BOM" : "BOM");
    WriteFile(set::File(), bom + utf8);
    EXPECT_EQ(set::Get("GamePath"), "D:\\饥荒");
    set::Set("x", "1");
    EXPECT_EQ(ReadFile(set::File()), "[Config]\r\nGamePath=D:\\饥荒\r\nx=1\r\n");
  }
  // A value written unchanged still turns the file back into GBK.
  WriteFile(set::File(), utf8);
  set::Set("GamePath", "D:\\饥荒");
  EXPECT_EQ(ReadFile(set::File()), "[Config]\r\nGamePath=D:\\饥荒\r\n");
}

TEST_F(SettingsTest, FileHeldOpenByAnotherProgramIsNeverWrittenOver) {
  set::PrepareDataFolder();
  const std::string before = "[Config]\r\nGamePath=C:\\game\r\nx=5\r\n";
  WriteFile(set::File(), before);
  HANDLE h = CreateFileW(W(set::File()).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(set::Readable(set::File()));
  EXPECT_EQ(set::Get("GamePath", "none"), "none");
  EXPECT_FALSE(set::Write(set::File(), set::kSection, "x", "6"));
  EXPECT_FALSE(set::Remove(set::File(), set::kSection, "GamePath"));
  CloseHandle(h);
  EXPECT_EQ(ReadFile(set::File()), before);
  EXPECT_TRUE(set::Readable(set::File()));
  EXPECT_TRUE(set::Readable(programFiles->path() + "\\missing\\config.ini"));  // missing is not unreadable
}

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

TEST_F(SettingsTest, SeveralKeysReadInOneGoAsOneByOne) {
  set::PrepareDataFolder();
  TempDir cfg("cfg");
  WriteFile(set::DefaultFile(), "[Config]\r\nHK_RunGame=3\r\n");
  WriteFile(cfg / "config.ini", "[Config]\r\nHK_RunGame=9\r\nHK_Click=\r\nBig=" + std::string(12000, 'v') + "\r\n");
  for (bool redirected : {false, true}) {
    SCOPED_TRACE(redirected);
    if (redirected) set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg.path());
    const std::vector<std::string> keys = {"HK_RunGame", "HK_Click", "Missing", "Big"};
    std::vector<std::string> oneByOne;
    for (const auto& k : keys) oneByOne.push_back(set::Get(k));
    EXPECT_EQ(set::GetSeveral(keys), oneByOne);
    EXPECT_EQ(set::GetSeveral(keys)[0], redirected ? "9" : "3");
  }
}

// Set, Del and GetOrStore each read the file in force once and say whether it now holds
// what was asked; a file held open is neither written nor reported as written.
TEST_F(SettingsTest, WritesReportWhetherTheFileInForceSaysSo) {
  set::PrepareDataFolder();
  TempDir cfg("cfg");
  for (bool redirected : {false, true}) {
    SCOPED_TRACE(redirected);
    if (redirected) set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg.path());
    const std::string file = redirected ? cfg / "config.ini" : set::DefaultFile();
    EXPECT_EQ(set::GetOrStore("Layout", "0"), "0");  // missing: stored
    EXPECT_EQ(set::Read(file, "Config", "Layout"), "0");
    EXPECT_TRUE(set::Set("Layout", "2"));
    EXPECT_EQ(set::GetOrStore("Layout", "0"), "2");  // present: kept
    EXPECT_TRUE(set::Set("Layout", ""));
    EXPECT_EQ(set::GetOrStore("Layout", "0"), "0");  // stored empty counts as missing
    EXPECT_TRUE(set::Del("Layout"));
    EXPECT_TRUE(set::Del("Layout"));  // already gone
    EXPECT_EQ(set::Read(file, "Config", "Layout", "none"), "none");
    EXPECT_EQ(set::Read(set::DefaultFile(), "Config", "Layout", "none"), "none");

    HANDLE h = CreateFileW(W(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(set::FilesReadable());
    EXPECT_EQ(set::GetOrStore("Layout", "0"), "");
    EXPECT_FALSE(set::Set("Layout", "1"));
    EXPECT_FALSE(set::Del("iniPath"));
    CloseHandle(h);
    EXPECT_TRUE(set::FilesReadable());
    EXPECT_EQ(set::Read(file, "Config", "Layout", "none"), "none");
  }
  // A redirect to a folder without a settings file yet: nothing unreadable. (A folder
  // that is not there at all is out of reach: RestartTest.UnreachableSettingsFolder...)
  CreateDir(cfg / "new");
  set::Write(set::DefaultFile(), set::kSection, "iniPath", cfg / "new");
  EXPECT_TRUE(set::FilesReadable());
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
  EXPECT_NE(ReadFile(set::DefaultFile()).find("TimeRemaining=\r\n"), std::string::npos);
  EXPECT_EQ(set::Get("TimeRemaining", "10"), "10");  // stored empty reads like missing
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

// Neither Program Files nor the application data can be made: beside the program.
TEST_F(SettingsTest, PortableWhenNoOtherFolderCanBeMade) {
  CreateDir(*programFiles / "app");
  // A file where each folder should be makes its creation fail.
  WriteFile(*programFiles / "Quillfen", "x");
  WriteFile(*programFiles / "AppData\\Quillfen", "x");
  set::PrepareDataFolder();
  EXPECT_TRUE(set::Portable());
  EXPECT_TRUE(set::DataFolderUsable());
  std::string exeFolder = programFiles->path() + "\\app";
  EXPECT_EQ(set::DataFolder(), exeFolder + "\\");
  EXPECT_EQ(set::DefaultFile(), exeFolder + "\\config.ini");
  EXPECT_EQ(set::PresetFile(), exeFolder + "\\config2.ini");
}

TEST_F(SettingsTest, AppDataWhenProgramFilesTakesNoFiles) {
  CreateDir(*programFiles / "app");
  set::PrepareDataFolder();
  // Held open without sharing, the test file cannot be replaced (the next run finds it so).
  std::string testFile = programFiles->path() + "\\Quillfen\\Larderkeep\\Larderkeep.test";
  HANDLE h = CreateFileW(W(testFile).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(h, INVALID_HANDLE_VALUE);
  set::SetSpecialFolderForTests(programFiles->path());
  set::PrepareDataFolder();
  CloseHandle(h);
  EXPECT_EQ(set::Place(), set::DataPlace::UserData);
  EXPECT_EQ(set::DataFolder(), programFiles->path() + "\\AppData\\Quillfen\\Larderkeep\\");
}

// Where every file of the data folder goes, by what exists already and what refuses
// writes: an existing data folder wins over making a new one.
TEST_F(SettingsTest, DataFolderPrefersAnExistingOne) {
  const std::string pf = programFiles->path() + "\\Quillfen\\Larderkeep\\";
  const std::string user = programFiles->path() + "\\AppData\\Quillfen\\Larderkeep\\";
  const std::string app = programFiles->path() + "\\app\\";
  const std::string zipped = programFiles->path() + "\\unzip\\Temp1_Larderkeep-1.77-win7-11-x64.zip\\";
  const std::string inTemp = programFiles->path() + "\\Temp\\Larderkeep\\";
  enum : unsigned { kPf = 1, kUser = 2, kOwn = 4 };
  struct Case {
    const char* what;
    std::string exe;       // the program's folder
    unsigned exists;       // data folders there before the start (kOwn: config.ini beside the program)
    unsigned refuses;      // folders that take no files
    set::DataPlace place;  // chosen
    std::string folder;
    bool usable;
  } cases[] = {
      {"first run, all writable", app, 0, 0, set::DataPlace::ProgramFiles, pf, true},
      {"first run, not an administrator", app, 0, kPf, set::DataPlace::UserData, user, true},
      {"first run, only beside the program", app, 0, kPf | kUser, set::DataPlace::ExeFolder, app, true},
      {"nothing takes files", app, 0, kPf | kUser | kOwn, set::DataPlace::UserData, user, false},
      {"a portable copy", app, kOwn | kPf | kUser, 0, set::DataPlace::ExeFolder, app, true},
      {"a portable copy that takes no files", app, kOwn | kUser, kOwn, set::DataPlace::UserData, user, true},
      {"settings in the application data", app, kUser, 0, set::DataPlace::UserData, user, true},
      {"both exist", app, kPf | kUser, 0, set::DataPlace::ProgramFiles, pf, true},
      {"Program Files exists but refuses", app, kPf | kUser, kPf, set::DataPlace::UserData, user, true},
      {"started from inside the zip", zipped, kOwn, kPf, set::DataPlace::UserData, user, true},
      {"started from the temporary folder", inTemp, kOwn, 0, set::DataPlace::ProgramFiles, pf, true},
      {"from the zip, nothing else takes files", zipped, kOwn, kPf | kUser, set::DataPlace::UserData, user, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RemoveTree(*programFiles / "Quillfen");
    RemoveTree(*programFiles / "AppData\\Quillfen");
    RemoveTree(*programFiles / "app");
    RemoveTree(*programFiles / "unzip");
    RemoveTree(*programFiles / "Temp");
    MakeDirs(WithoutBackslash(c.exe));
    if (c.exists & kPf) MakeDirs(WithoutBackslash(pf));
    if (c.exists & kUser) {
      MakeDirs(WithoutBackslash(user));
      WriteFile(user + "config.ini", "[Config]\r\nGameVersion=11+\r\n");
    }
    if (c.exists & kOwn) WriteFile(c.exe + "config.ini", "");
    set::SetExePathForTests(c.exe + "Larderkeep.exe");  // a new run
    set::SetWriteRefusedForTests([&](const std::string& folder) {
      return (folder == pf && (c.refuses & kPf)) || (folder == user && (c.refuses & kUser)) ||
             (folder == c.exe && (c.refuses & kOwn));
    });
    set::PrepareDataFolder();
    EXPECT_EQ(set::Place(), c.place);
    EXPECT_EQ(set::DataFolder(), c.folder);
    EXPECT_EQ(set::DataFolderUsable(), c.usable);
    EXPECT_EQ(set::DefaultFile(), c.folder + "config.ini");
    EXPECT_EQ(set::PresetFile(), c.folder + "config2.ini");
    if (c.usable) {
      set::Set("GamePath", "D:\\饥荒");
      EXPECT_EQ(set::Read(c.folder + "config.ini", set::kSection, "GamePath"), "D:\\饥荒");
      EXPECT_TRUE(FileExists(c.folder + "Larderkeep.test"));
    }
    // A new data folder is made only where it is then used.
    if (!(c.exists & kPf) && c.folder != pf) EXPECT_FALSE(FileExists(pf + "Larderkeep.test"));
  }
  set::SetWriteRefusedForTests(nullptr);
}

// Nothing takes files: the player is told at start, and the program still starts.
TEST_F(SettingsTest, StartSaysWhenNoFolderTakesFiles) {
  const std::string zipped = *programFiles / "Temp\\Rar$EXa0.123";
  MakeDirs(zipped);
  set::SetExePathForTests(zipped + "\\Larderkeep.exe");
  set::SetWriteRefusedForTests([](const std::string&) { return true; });
  OpenMain();
  ASSERT_FALSE(prompter.messages.empty());
  EXPECT_EQ(prompter.messages[0].title, "错误");
  EXPECT_EQ(prompter.messages[0].text,
            "没有一个文件夹能存放本程序的文件，设置、Tuning.bak 和 CancelEraseFile.bak 都不会被保存。\r\n"
            "无法写入:\r\n" + programFiles->path() + "\\Quillfen\\Larderkeep\r\n" +
                programFiles->path() + "\\AppData\\Quillfen\\Larderkeep\r\n"
                "本程序正在临时文件夹中运行(例如直接在压缩包里打开)，请先把它解压到其他文件夹。");
  EXPECT_NE(mw, nullptr);
  set::SetWriteRefusedForTests(nullptr);
}

// A data folder is chosen once: what becomes writable or refuses writes later in the run
// never sends some files to another folder.
TEST_F(SettingsTest, DataFolderChosenOnceStaysForTheRun) {
  const std::string user = programFiles->path() + "\\AppData\\Quillfen\\Larderkeep\\";
  bool refuse = true;
  set::SetWriteRefusedForTests([&](const std::string& folder) { return refuse && folder != user; });
  EXPECT_EQ(set::DataFolder(), user);  // chosen at first use, before the start-up step
  refuse = false;
  set::PrepareDataFolder();
  EXPECT_EQ(set::DataFolder(), user);
  EXPECT_EQ(set::Place(), set::DataPlace::UserData);
  set::Set("x", "7");
  EXPECT_EQ(set::Read(user + "config.ini", set::kSection, "x"), "7");
  EXPECT_FALSE(FileExists(programFiles->path() + "\\Quillfen\\Larderkeep\\config.ini"));

  // And the other way round: Program Files chosen, then everything refuses.
  set::SetSpecialFolderForTests(programFiles->path());
  set::PrepareDataFolder();
  refuse = true;
  set::SetWriteRefusedForTests([&](const std::string&) { return refuse; });
  set::PrepareDataFolder();
  EXPECT_EQ(set::DataFolder(), programFiles->path() + "\\Quillfen\\Larderkeep\\");
  set::SetWriteRefusedForTests(nullptr);
}

// Neither Program Files nor the program's folder takes files: the next start still finds
// what the last one stored, so it is no first run.
TEST_F(SettingsTest, SettingsSurviveARestartWhenOnlyAppDataIsWritable) {
  const std::string user = programFiles->path() + "\\AppData\\Quillfen\\Larderkeep\\";
  set::SetWriteRefusedForTests([&](const std::string& folder) { return folder != user; });
  CreateDir(*programFiles / "app");
  SetSetting("GameVersion", "11+");
  OpenMain();
  CloseMain();  // stores the window position
  EXPECT_NE(set::Read(user + "config.ini", set::kSection, "x"), "");
  set::SetSpecialFolderForTests(programFiles->path());  // the next run
  set::PrepareDataFolder();
  EXPECT_EQ(set::File(), user + "config.ini");
  EXPECT_EQ(set::Get("GameVersion"), "11+");
  EXPECT_NE(set::Get("x"), "");
  EXPECT_EQ(set::Get("Layout"), "0");  // written at the first start
  set::SetWriteRefusedForTests(nullptr);
}

}  // namespace
}  // namespace lk::test
