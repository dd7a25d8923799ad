// "死后不删档": install and uninstall on a game folder of our own.
#include <optional>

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
// What install makes of kGameLogic: the erase call, with the line feed before it and the one after
// it, gives way to the CancelFileErase marker between CRLF pairs, and a version marker line is
// appended at the end. The untouched lines keep their LF ends.
const std::string kPatched =
    "function OnPlayerDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\r\n\r\n--CancelFileErase\r\n\r\n"
    "\telse\n"
    "\t\tSaveGameIndex:OnFailAdventure()\n"
    "\tend\n"
    "end\n"
    "\r\n--larderkeepGameVerCheck_CEF\r\n";
// The erase call is the same as in kGameLogic, but the condition above it also accepts "cave".
// Finding the call alone is therefore not enough for the patch to go ahead.
const std::string kOtherVersion =
    "function OnPlayerDeath()\n"
    "\tif SaveGameIndex:GetCurrentMode() == \"survival\" or SaveGameIndex:GetCurrentMode() == \"cave\" then\n"
    "\t\tSaveGameIndex:EraseCurrent()\n"
    "\telse\n"
    "\tend\n"
    "end\n";

// The bytes of a file, nullopt when it is not there.
std::optional<std::string> Bytes(const std::string& path) {
  // Keeps a missing file apart from an empty one, since the refusal rows use both states.
  if (!FileExists(path)) return std::nullopt;
  return ReadFile(path);
}

// Gives a test a throwaway game folder and an open main window pointed at it. The tests plant
// gamelogic.lua and the backup themselves, run the two patch commands, then compare file bytes and
// recorded prompts.
class KeepSaveTest : public AppTest {
 protected:
  void SetUp() override {
    AppTest::SetUp();
    gameDir = new TempDir("game");
    CreateDir(gameDir->path() + "\\bin");
    // Plain text under the executable's name: the folder needs the game's layout, but these tests
    // never start it.
    WriteFile(gameDir->path() + "\\bin\\dontstarve_steam.exe", "game");
    CreateDir(gameDir->path() + "\\data");
    CreateDir(gameDir->path() + "\\data\\scripts");
    settings::PrepareDataFolder();
    OpenMain();
    // With the root preset, install goes straight to its notice; an empty root makes it ask for
    // the folder first, as the last test shows.
    mw->game.gameRoot = gameDir->path();
  }
  void TearDown() override {
    // Undoes the conversion set by the last test even when an assertion ended that test early, so
    // it cannot carry over into later ones.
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

// One script goes through install, repeated install, uninstall, repeated uninstall and a new
// install. Each step starts from the files the previous one left, so the order matters.
TEST_F(KeepSaveTest, InstallUninstallRoundTrip) {
  WriteFile(Script(), kGameLogic);
  Install();
  ASSERT_EQ(prompter.messages.size(), 2u);
  EXPECT_EQ(prompter.messages[0].text, std::string(patches::kKeepSaveNotice));
  EXPECT_EQ(prompter.messages[0].title, "注意事项");
  EXPECT_EQ(Last(), "嵌入成功。");
  EXPECT_EQ(ReadFile(Script()), kPatched);
  // The backup is the exact piece cut out, both line feeds included, which is what lets uninstall
  // restore the block byte for byte.
  EXPECT_EQ(ReadFile(Backup()), "\n\t\tSaveGameIndex:EraseCurrent()\n");

  prompter.messages.clear();
  Install();
  // A single message means the repeat is refused before the notice is shown.
  ASSERT_EQ(prompter.messages.size(), 1u);
  EXPECT_EQ(Last(), "您已安装过[死后不删档]。");
  EXPECT_EQ(prompter.messages[0].title, "错误");

  Uninstall();
  // The list still holds the message of the refused install, so the question is counted from the
  // end.
  EXPECT_EQ(prompter.messages[prompter.messages.size() - 2].text, "确定卸载?");
  EXPECT_EQ(Last(), "卸载成功。");
  // Uninstall restores the block but leaves the version marker line, so the script does not return
  // to its original bytes.
  EXPECT_EQ(ReadFile(Script()), kGameLogic + "\r\n--larderkeepGameVerCheck_CEF\r\n");
  Uninstall();
  EXPECT_EQ(Last(), "您还没有安装过[死后不删档]。");

  // Again: the backup is reused and no second marker line appears.
  WriteFile(Backup(), "\n\t\tSaveGameIndex:EraseCurrent()\n");
  Install();
  EXPECT_EQ(ReadFile(Script()), kPatched);
}

// Nothing changes when the player says no, when this game version has no block the
// patch knows, when the backup is gone, when gamelogic.lua is missing or empty (not the
// game's scripts folder), or when a file cannot be read or written: gamelogic.lua and
// the backup keep their exact bytes and the player is told which file.
TEST_F(KeepSaveTest, RefusalsChangeNothing) {
  enum class Fault { None, HeldScript, HeldBackup, UnwritableScript };
  const std::string block = "\n\t\tSaveGameIndex:EraseCurrent()\n";
  const std::string uninstalled = kGameLogic + "\r\n--larderkeepGameVerCheck_CEF\r\n";
  const std::string readFailed = "无法读取文件，什么也没有写入:\r\n";
  const std::string noScript = std::string(patches::kGameScriptMissing) + Script();
  // script and backup are both the starting state and the expected end state, with nullopt for a
  // file that must be absent. Empty answers mean the refusal comes before any question.
  struct Row {
    const char* what;
    std::optional<std::string> script, backup;
    bool install;
    std::vector<int> answers;
    Fault fault;
    std::string message;  // the last message, "" when the answer ended it
  } rows[] = {
      {"cancelled notice", kGameLogic, std::nullopt, true, {IDCANCEL}, Fault::None, ""},
      {"other game version", kOtherVersion, std::nullopt, true, {IDOK}, Fault::None,
       "您的游戏版本不支持[死后不删档]。\r\n游戏文件未作任何修改。"},
      {"cancelled uninstall", kPatched, block, false, {IDCANCEL}, Fault::None, ""},
      {"uninstall without backup", kPatched, std::nullopt, false, {IDOK}, Fault::None,
       "找不到[死后不删档]的备份文件，无法卸载。\r\n游戏文件未作任何修改。"},
      {"install, no gamelogic.lua", std::nullopt, std::nullopt, true, {}, Fault::None, noScript},
      {"install, empty gamelogic.lua", "", block, true, {}, Fault::None, noScript},
      {"uninstall, no gamelogic.lua", std::nullopt, block, false, {}, Fault::None, noScript},
      {"install, gamelogic.lua held", kGameLogic, std::nullopt, true, {}, Fault::HeldScript, readFailed + Script()},
      {"uninstall, gamelogic.lua held", kPatched, block, false, {}, Fault::HeldScript, readFailed + Script()},
      {"install, backup held", uninstalled, block, true, {IDOK}, Fault::HeldBackup, readFailed + Backup()},
      {"uninstall, backup held", kPatched, block, false, {IDOK}, Fault::HeldBackup, readFailed + Backup()},
      {"install, gamelogic.lua unwritable", kGameLogic, std::nullopt, true, {IDOK}, Fault::UnwritableScript,
       "嵌入失败。\r\n无法写入文件，它保持原样:\r\n" + Script()},
      {"install again, gamelogic.lua unwritable", uninstalled, block, true, {IDOK}, Fault::UnwritableScript,
       "嵌入失败。\r\n无法写入文件，它保持原样:\r\n" + Script()},
      {"uninstall, gamelogic.lua unwritable", kPatched, block, false, {IDOK}, Fault::UnwritableScript,
       "卸载失败。\r\n无法写入文件，它保持原样:\r\n" + Script()},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    RemoveFile(Backup());
    RemoveFile(Script());
    if (r.script) WriteFile(Script(), *r.script);
    if (r.backup) WriteFile(Backup(), *r.backup);
    HANDLE held = INVALID_HANDLE_VALUE;
    if (r.fault == Fault::HeldScript || r.fault == Fault::HeldBackup) {
      std::string file = r.fault == Fault::HeldScript ? Script() : Backup();
      // Share mode 0 makes other attempts to open the file fail until this handle is closed.
      held = CreateFileW(W(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
      ASSERT_NE(held, INVALID_HANDLE_VALUE);
    }
    // A folder occupying this name blocks creating a file there, while gamelogic.lua stays
    // readable. The run thus gets past its question and fails at the write.
    if (r.fault == Fault::UnwritableScript) CreateDir(Script() + ".lktmp");
    prompter.messages.clear();
    prompter.answers = std::deque<int>(r.answers.begin(), r.answers.end());
    r.install ? Install() : Uninstall();
    // Must come before the comparisons, because Bytes could not open a file that is still held.
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    RemoveTree(Script() + ".lktmp");
    EXPECT_EQ(Bytes(Script()), r.script);
    // For a first install that cannot write the script, this also demands that no new backup stays
    // behind.
    EXPECT_EQ(Bytes(Backup()), r.backup);
    if (r.message.empty()) {
      // The one message is the question that was answered with cancel.
      EXPECT_EQ(prompter.messages.size(), 1u);
    } else {
      EXPECT_EQ(Last(), r.message);
      EXPECT_EQ(prompter.messages.back().title, "错误");
    }
    // Asked nothing about a file it could not use.
    if (r.answers.empty()) {
      EXPECT_EQ(prompter.messages.size(), 1u);
    }
  }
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
  // Conversion to traditional is still on, yet this question is expected in its unconverted
  // wording.
  EXPECT_EQ(prompter.messages[0].text, "本功能需要指定一次游戏根目录。");
  EXPECT_EQ(ReadFile(Script()), kGameLogic);
}

}  // namespace
}  // namespace lk::test
