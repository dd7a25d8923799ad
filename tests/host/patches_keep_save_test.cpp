// Keep save after death: the erase block of gamelogic.lua, its backup, install and uninstall.
#include <gtest/gtest.h>

#include "patches/core/keep_save.h"
#include "patches_fixtures.h"

namespace lk::patches {
namespace {

using fixtures::Crlf;

const std::string kMarkerTail = "\r\n--larderkeepGameVerCheck_CEF\r\n";

struct Variant {
  const char* name;
  std::string (*make)(std::string_view);
};
const Variant kVariants[] = {
    {"LF", [](std::string_view s) { return std::string(s); }},
    {"CRLF", [](std::string_view s) { return Crlf(s); }},
};

TEST(KeepSave, InstallReplacesTheFirstEraseBlockAndKeepsTheGamesBytes) {
  for (const Variant& v : kVariants) {
    std::string original = v.make(fixtures::kGameLogicLf);
    KeepSaveInstall r = InstallKeepSave(original, "");
    ASSERT_EQ(r.status, KeepSaveStatus::kDone) << v.name;

    // The backup is the branch body as it stood, line ends included, up to the tab
    // that begins "\telse" (the first of the else line's two tabs).
    std::string body = v.make(
        "\n\t\tSaveGameIndex:EraseCurrent(function()\n"
        "\t\t\tprint(\"erased\")\n"
        "\t\tend)\n"
        "\t");
    EXPECT_TRUE(r.writeBackup) << v.name;
    EXPECT_EQ(r.backup, body) << v.name;
    EXPECT_EQ(EraseBlock(original), body) << v.name;

    std::string expected = original;
    size_t at = expected.find("then") + 4;
    expected.replace(at, body.size(), "\r\n\r\n--CancelFileErase\r\n\r\n");
    expected += kMarkerTail;
    EXPECT_EQ(r.script, expected) << v.name;
    // The second copy of the branch is untouched.
    EXPECT_NE(r.script.find(v.make("then\n\t\tprint(\"second\")")), std::string::npos) << v.name;
  }
}

TEST(KeepSave, InstallThenUninstallGivesBackTheFilePlusTheMarkerLine) {
  for (std::string_view fixture : {fixtures::kGameLogicLf, fixtures::kGameLogicElseifLf}) {
    for (const Variant& v : kVariants) {
      std::string original = v.make(fixture);
      KeepSaveInstall in = InstallKeepSave(original, "");
      ASSERT_EQ(in.status, KeepSaveStatus::kDone);
      EXPECT_TRUE(HasKeepSave(in.script));
      KeepSaveUninstall out = UninstallKeepSave(in.script, in.backup);
      ASSERT_EQ(out.status, KeepSaveStatus::kDone);
      EXPECT_EQ(out.script, original + kMarkerTail) << v.name << "\n" << fixture;
      EXPECT_FALSE(HasKeepSave(out.script));

      // Installing again reuses the backup and adds no second marker line.
      KeepSaveInstall again = InstallKeepSave(out.script, in.backup);
      ASSERT_EQ(again.status, KeepSaveStatus::kDone);
      EXPECT_FALSE(again.writeBackup);
      EXPECT_EQ(again.script, in.script);
    }
  }
}

TEST(KeepSave, ElseifEndsTheBlock) {
  EXPECT_EQ(EraseBlock(fixtures::kGameLogicElseifLf), "\n\t\tSaveGameIndex:EraseCurrent()\n");
}

TEST(KeepSave, MarkedFileWithoutBackupTakesAFreshOne) {
  // Installed and uninstalled before, then the data folder lost the backup: the block in
  // the file is the game's own again, so it is what must be kept.
  std::string original = Crlf(fixtures::kGameLogicLf);
  std::string marked = original + kMarkerTail;
  KeepSaveInstall r = InstallKeepSave(marked, "");
  ASSERT_EQ(r.status, KeepSaveStatus::kDone);
  EXPECT_TRUE(r.writeBackup);
  EXPECT_EQ(r.backup, EraseBlock(original));
  EXPECT_EQ(r.script, InstallKeepSave(original, "").script);  // one marker line only
}

TEST(KeepSave, InstallRefusals) {
  std::string installed = InstallKeepSave(fixtures::kGameLogicLf, "").script;
  struct {
    const char* what;
    std::string text;
    KeepSaveStatus status;
  } cases[] = {
      {"installed", installed, KeepSaveStatus::kAlreadyInstalled},
      {"marker only, by hand", std::string(fixtures::kGameLogicLf) + "--CancelFileErase\n",
       KeepSaveStatus::kAlreadyInstalled},
      {"other game version", std::string(fixtures::kGameLogicOtherVersionLf), KeepSaveStatus::kUnsupported},
      {"other game version CRLF", Crlf(fixtures::kGameLogicOtherVersionLf), KeepSaveStatus::kUnsupported},
      {"no tab before else", std::string(fixtures::kGameLogicSpacesLf), KeepSaveStatus::kUnsupported},
      {"version marker, no anchors", std::string(fixtures::kGameLogicOtherVersionLf) + kMarkerTail,
       KeepSaveStatus::kUnsupported},
      {"missing file", "", KeepSaveStatus::kUnsupported},
  };
  for (auto& c : cases) {
    KeepSaveInstall r = InstallKeepSave(c.text, "old backup");
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_FALSE(r.writeBackup) << c.what;  // no backup taken
    EXPECT_EQ(r.script, "") << c.what;     // nothing to write, no marker
  }
}

TEST(KeepSave, UninstallRefusals) {
  KeepSaveInstall in = InstallKeepSave(fixtures::kGameLogicElseifLf, "");
  std::string anchorsGone = in.script;  // the branch was rewritten since
  anchorsGone.replace(anchorsGone.find("if SaveGameIndex"), 2, "--");
  struct {
    const char* what;
    std::string text, backup;
    KeepSaveStatus status;
  } cases[] = {
      {"never installed", std::string(fixtures::kGameLogicLf), in.backup, KeepSaveStatus::kNotInstalled},
      {"version marker only", std::string(fixtures::kGameLogicLf) + kMarkerTail, in.backup,
       KeepSaveStatus::kNotInstalled},
      {"backup missing", in.script, "", KeepSaveStatus::kNoBackup},
      {"anchors gone", anchorsGone, in.backup, KeepSaveStatus::kUnsupported},
  };
  for (auto& c : cases) {
    KeepSaveUninstall r = UninstallKeepSave(c.text, c.backup);
    EXPECT_EQ(r.status, c.status) << c.what;
    EXPECT_EQ(r.script, "") << c.what;
  }
}

TEST(KeepSave, PatchedScriptsStillParse) {
  if (!fixtures::LuacPresent()) GTEST_SKIP() << "luac5.1 not installed";
  for (std::string_view fixture : {fixtures::kGameLogicLf, fixtures::kGameLogicElseifLf}) {
    for (const Variant& v : kVariants) {
      std::string original = v.make(fixture);
      ASSERT_TRUE(*fixtures::LuaParses(original)) << original;
      KeepSaveInstall in = InstallKeepSave(original, "");
      EXPECT_TRUE(*fixtures::LuaParses(in.script)) << in.script;
      EXPECT_TRUE(*fixtures::LuaParses(UninstallKeepSave(in.script, in.backup).script));
    }
  }
}

}  // namespace
}  // namespace lk::patches
