// "死后不删档": install and uninstall on a game folder of our own.
#include "base/core/textconv.h"
#include "base/fileops.h"
#include "base/settings.h"
#include "base/wintext.h"
#include "patches/core/keep_save.h"
#include "support.h"

namespace lk::test {
namespace {

// The survival branch erases the save; LF line ends as the game's scripts have them.
const std::string kGameLogic =
    "function OnPlayerDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\n"
    "\t\tSaveGameIndex:EraseCurrent()\n"
    "\telse\n"
    "\t\tSaveGameIndex:OnFailAdventure()\n"
    "\tend\n"
    "end\n";
const std::string kPatched =
    "function OnPlayerDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\r\n\r\n--CancelFileErase\r\n\r\n"
    "\telse\n"
    "\t\tSaveGameIndex:OnFailAdventure()\n"
    "\tend\n"
    "end\n"
    "\r\n--larderkeepGameVerCheck_CEF\r\n";
const std::string kOtherVersion =
    "function OnPlayerDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" or SaveGameIndex:GetCurrentMode() == \"cave\" then\n"
    "\t\tSaveGameIndex:EraseCurrent()\n"
    "\telse\n"
    "\tend\n"
    "end\n";

class KeepSaveTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gameDir = new TempDir("game");
    CreateDir(gameDir->path() + "\\bin");
    WriteFile(gameDir->path() + "\\bin\\dontstarve_steam.exe", "game");
    CreateDir(gameDir->path() + "\\data");
    CreateDir(gameDir->path() + "\\data\\scripts");
    settings::PrepareDataFolder();
    OpenMain();
    mw->game.gameRoot = gameDir->path();
  }
  void TearDown() override {
    SetCurrentDirection(kConvNone);
    AppTest::TearDown();
    delete gameDir;
  }
  std::string Script() { return gameDir->path() + "\\data\\scripts\\gamelogic.lua"; }
  std::string Backup() { return settings::DataFolder() + "CancelEraseFile.bak"; }
  void Install() { RunCommand(*mw, mw::按钮_嵌入2); }
  void Uninstall() { RunCommand(*mw, mw::按钮_卸载2); }
  std::string Last() { return prompter.LastText(); }
  TempDir* gameDir = nullptr;
};

TEST_F(KeepSaveTest, InstallUninstallRoundTrip) {
  WriteFile(Script(), kGameLogic);
  Install();
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].text, std::string(patches::kKeepSaveNotice));
  EXPECT_EQ(prompter.messages[0].title, "注意事项");
  EXPECT_EQ(Last(), "嵌入成功。");
  EXPECT_EQ(ReadFile(Script()), kPatched);
  EXPECT_EQ(ReadFile(Backup()), "\n\t\tSaveGameIndex:EraseCurrent()\n");

  prompter.messages.clear();
  Install();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(Last(), "您已安装过[死后不删档]。");
  EXPECT_EQ(prompter.messages[0].title, "错误");

  Uninstall();
  EXPECT_EQ(prompter.messages[prompter.messages.size() - 2].text, "确定卸载?");
  EXPECT_EQ(Last(), "卸载成功。");
  EXPECT_EQ(ReadFile(Script()), kGameLogic + "\r\n--larderkeepGameVerCheck_CEF\r\n");
  Uninstall();
  EXPECT_EQ(Last(), "您还没有安装过[死后不删档]。");

  // Again: the backup is reused and no second marker line appears.
  WriteFile(Backup(), "\n\t\tSaveGameIndex:EraseCurrent()\n");
  Install();
  EXPECT_EQ(ReadFile(Script()), kPatched);
}

// Nothing changes when the player says no, when this game version has no block the
// patch knows, when the backup is gone, or when the script cannot be written.
TEST_F(KeepSaveTest, RefusalsChangeNothing) {
  struct Row {
    const char* what;
    std::string script;
    bool install;
    std::vector<int> answers;
    bool unwritable;  // a folder stands where the new script is written first
    const char* message;  // the last message, "" when the answer ended it
  } rows[] = {
      {"cancelled notice", kGameLogic, true, {IDCANCEL}, false, ""},
      {"other game version", kOtherVersion, true, {IDOK}, false,
       "您的游戏版本不支持[死后不删档]。\r\n游戏文件未作任何修改。"},
      {"cancelled uninstall", kPatched, false, {IDCANCEL}, false, ""},
      {"uninstall without backup", kPatched, false, {IDOK}, false,
       "找不到[死后不删档]的备份文件，无法卸载。\r\n游戏文件未作任何修改。"},
      {"unwritable script", kGameLogic, true, {IDOK}, true, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RemoveFile(Backup());
    RemoveTree(Script() + ".lktmp");
    WriteFile(Script(), r.script);
    if (r.unwritable) CreateDir(Script() + ".lktmp");
    prompter.messages.clear();
    prompter.answers = std::deque<int>(r.answers.begin(), r.answers.end());
    r.install ? Install() : Uninstall();
    EXPECT_EQ(ReadFile(Script()), r.script);
    if (!r.message) {
      EXPECT_EQ(Last().rfind("嵌入失败。", 0), 0u) << Last();
      EXPECT_NE(Last().find(Script()), std::string::npos);
      EXPECT_EQ(prompter.messages.back().title, "错误");
    } else if (*r.message) {
      EXPECT_EQ(Last(), r.message);
      EXPECT_EQ(prompter.messages.back().title, "错误");
    } else {
      EXPECT_EQ(prompter.messages.size(), 1u);
    }
    // A refused install takes no backup either.
    if (r.install && !r.unwritable) EXPECT_FALSE(FileExists(Backup()));
  }
  RemoveTree(Script() + ".lktmp");
}

TEST_F(KeepSaveTest, NoticeFollowsTheInterfaceScriptAndAnUnknownRootIsAskedFor) {
  WriteFile(Script(), kGameLogic);
  SetCurrentDirection(kConvToTraditional);
  prompter.answers = {IDCANCEL};
  Install();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, ConvertText(std::string(patches::kKeepSaveNotice), kConvToTraditional));
  EXPECT_EQ(prompter.messages[0].title, ConvertText("注意事项", kConvToTraditional));

  mw->game.gameRoot.clear();
  prompter.messages.clear();
  prompter.answers = {IDCANCEL};
  Install();
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(prompter.messages[0].text, "本功能需要指定一次游戏根目录。");
  EXPECT_EQ(ReadFile(Script()), kGameLogic);
}

}  // namespace
}  // namespace lk::test
