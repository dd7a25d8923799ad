// A write that Windows refuses says which folder and why, under the usual failure message.
#include <windows.h>

#include "backup_fixture.h"
#include "base/settings.h"
#include "base/write_refused.h"

namespace lk::test {
namespace {

const char kAdminCause[] =
    "它需要管理员权限(例如 Program Files 下的文件夹)。\r\n请以管理员身份运行本程序，或换用其他文件夹。";
const char kProtectionCause[] =
    "可能是 Windows 安全中心的“受控文件夹访问”(勒索软件防护)或安全软件阻止了本程序。\r\n"
    "请在其中允许 Larderkeep.exe 后再试。";

std::string Reason(const std::string& folder, const char* cause) {
  return "\r\nWindows 拒绝写入这个文件夹:\r\n" + folder + "\r\n" + cause;
}

// Every write into folder (or below it) is refused, as a folder under ransomware
// protection refuses this program.
void Protect(const std::string& folder) {
  std::wstring f = W(folder);
  SetWriteFaultForTests([f](const std::wstring& path) -> DWORD {
    return IsSameOrInside(path, f) ? ERROR_ACCESS_DENIED : 0;
  });
}

class WriteRefusedTest : public BackupTest {
 protected:
  void TearDown() override {
    SetWriteFaultForTests(nullptr);
    BackupTest::TearDown();
  }
};

TEST_F(WriteRefusedTest, ReasonNamesTheFolderAndTheLikelyCause) {
  const std::string underProgramFiles = *programFiles / "Klei\\存档運";
  const std::string elsewhere = root->path() + "\\文档\\Klei";
  struct Case {
    std::string folder;
    DWORD error;
    std::string want;
  } cases[] = {
      {underProgramFiles, ERROR_ACCESS_DENIED, Reason(underProgramFiles, kAdminCause)},
      {underProgramFiles + "\\", ERROR_ACCESS_DENIED, Reason(underProgramFiles, kAdminCause)},
      {elsewhere, ERROR_ACCESS_DENIED, Reason(elsewhere, kProtectionCause)},
      // Not a refusal: the message stays as it was.
      {elsewhere, ERROR_SHARING_VIOLATION, ""},
      {elsewhere, ERROR_DISK_FULL, ""},
      {elsewhere, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder + " " + std::to_string(c.error));
    EXPECT_EQ(WriteRefusedReason(c.folder, c.error), c.want);
  }
}

// Asked after the fact, the folder itself tells whether it refuses new files; a folder
// that could not be made is judged by the one above it.
TEST_F(WriteRefusedTest, TheFolderIsAskedWhetherItRefuses) {
  const std::string docs = root->path() + "\\Documents";
  MakeDirs(docs + "\\Klei");
  EXPECT_EQ(WriteRefusedReason(docs + "\\Klei"), "");
  Protect(docs);
  EXPECT_EQ(WriteRefusedReason(docs + "\\Klei"), Reason(docs + "\\Klei", kProtectionCause));
  EXPECT_EQ(WriteRefusedReason(docs + "\\not made yet"), Reason(docs + "\\not made yet", kProtectionCause));
  SetWriteFaultForTests(nullptr);
  // Nothing of the probe is left behind.
  EXPECT_EQ(Children(docs), std::vector<std::string>{"Klei"});
}

TEST_F(WriteRefusedTest, RefusedBackupRestoreAndScriptWritesSayWhy) {
  const std::string parent = root->path() + "\\Documents\\Klei\\" + TrickyName() + "\\";
  MakeTree(parent + "save", SampleSave("now"));
  const std::string backups = root->path() + "\\备份";
  MakeTree(backups + "\\2013@5@23  9@5@7", SampleSave("then"));
  OpenWith(parent);
  mw->saves.backup.customFolder = backups + "\\";
  saves::ClearBackupList(mw->saves);
  saves::FillBackupList(mw->saves);
  SetProtection(false);

  // The backup folder refuses the copy.
  Protect(backups);
  prompter.messages.clear();
  Click(mw::按钮_备份);
  EXPECT_EQ(prompter.LastText(), "备份失败。" + Reason(backups, kProtectionCause));
  EXPECT_EQ(prompter.messages.back().title, "错误");
  // No new backup (a temporary copy the refusal kept goes at the next start).
  for (const std::string& name : Children(backups))
    EXPECT_TRUE(name == "2013@5@23  9@5@7" || name.starts_with("~lk")) << name;

  // The save folder's parent refuses the restore: the save stays as it was.
  Protect(WithoutBackslash(parent));
  prompter.messages.clear();
  Select({0});
  Click(mw::按钮_读取);
  EXPECT_EQ(prompter.LastText(), "读取失败。\r\n存档没有改动。" + Reason(WithoutBackslash(parent), kProtectionCause));
  EXPECT_EQ(ReadFile(parent + "save\\profile"), "profile now");

  // A game script in a protected game folder.
  const std::string game = root->path() + "\\game";
  MakeDirs(game + "\\bin");
  MakeDirs(game + "\\data\\scripts");
  WriteFile(game + "\\bin\\dontstarve_steam.exe", "game");
  const std::string logic = game + "\\data\\scripts\\gamelogic.lua";
  WriteFile(logic,
            "\tif SaveGameIndex:GetCurrentMode() == \"survival\" then\n\t\tSaveGameIndex:EraseCurrent()\n\telse\n");
  mw->game.gameRoot = game;
  Protect(game);
  prompter.messages.clear();
  RunCommand(*mw, mw::按钮_嵌入2);
  EXPECT_EQ(prompter.LastText(), "嵌入失败。\r\n无法写入文件，它保持原样:\r\n" + logic +
                                     Reason(game + "\\data\\scripts", kProtectionCause));
}

}  // namespace
}  // namespace lk::test
