// The demo game of `make run` and the docs pictures (tools/demo_game.py) is a game the
// program can edit and patch: every value the editor shows is there, and both script
// patches find their places.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "editor/core/catalogue.h"
#include "editor/core/tuning.h"
#include "patches/core/keep_save.h"
#include "patches/core/one_key_save.h"
#include "patches_fixtures.h"
#include "saves/core/save_file.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps CR LF pairs as they are on disk. A file that cannot be opened gives an empty
// string, not an error, so callers that depend on the content have to check for that.
std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// Each test gets a freshly generated script tree, so none sees what another has changed.
class DemoGameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side out of each other's folders; the
    // remove_all below clears what an earlier process with the same id left.
    dir = fs::temp_directory_path() / ("lk_demo_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    std::string cmd = "python3 '" + (fs::path(LK_SOURCE_DIR) / "tools" / "demo_game.py").string() +
                      "' scripts '" + (dir / "scripts").string() + "'";
    // A fatal failure here skips the test body, so no test runs on a half-written tree; TearDown
    // still removes it.
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const char* name) { return Read(dir / "scripts" / name); }
  fs::path dir;
};

TEST_F(DemoGameTest, EveryValueOfTheEditorIsThere) {
  std::string tuning = Script("tuning.lua");
  ASSERT_FALSE(tuning.empty());
  // Column 1 is the character page and the creatures follow from column 2, hence the + 1 in the
  // bound.
  for (int column = 1; column <= editor::kCreatureCount + 1; ++column)
    for (int field = 1; field <= editor::FieldCount(column); ++field) {
      editor::BoxContent box = editor::LoadField(tuning, column, field);
      EXPECT_TRUE(box.enabled && box.text != "*Error*")
          << editor::TuningKey(column, field) << " shows \"" << box.text << "\"";
    }
}

TEST_F(DemoGameTest, BothPatchesFindTheirPlacesAndTheScriptsParse) {
  std::string logic = Script("gamelogic.lua"), main = Script("main.lua");
  EXPECT_TRUE(patches::HasEraseBlock(logic));
  patches::KeepSaveInstall keep = patches::InstallKeepSave(logic, "");
  EXPECT_EQ(keep.status, patches::KeepSaveStatus::kDone);
  EXPECT_FALSE(patches::HasHook(main));
  std::string hooked = patches::AddHook(main);
  EXPECT_TRUE(patches::HasHook(hooked));
  // Taking the hook out must restore the script byte for byte.
  EXPECT_EQ(patches::RemoveHook(hooked), main);
  // LuaParses may return no verdict, and the text is then passed over; only a verdict of false
  // fails.
  for (const std::string& text : {logic, main, keep.script, hooked, Script("tuning.lua"), Script("recipe.lua")})
    if (auto parses = patches::fixtures::LuaParses(text)) EXPECT_TRUE(*parses) << text.substr(0, 80);
}

// The demo's save is one the backup list can describe: whole, both slots as the game's
// slot screen shows them.
TEST_F(DemoGameTest, TheSaveIsWholeInTheGamesOwnFormat) {
  std::string cmd = "python3 '" + (fs::path(LK_SOURCE_DIR) / "tools" / "demo_game.py").string() + "' save '" +
                    (dir / "save").string() + "'";
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  // The summary asks for files by name; false means the save has no such file, and bytes is left
  // alone.
  saves::SaveSummary s = saves::SummarizeSave([&](const std::string& name, std::string& bytes) {
    if (!fs::exists(dir / "save" / name)) return false;
    bytes = Read(dir / "save" / name);
    return true;
  });
  EXPECT_TRUE(s.hasIndex);
  EXPECT_TRUE(s.Complete()) << saves::SummaryText(s, 0);
  // Stops here on a wrong count, since the lines below index both slots.
  ASSERT_EQ(s.slots.size(), 2u);
  EXPECT_EQ(s.slots[0].character, "wilson");
  EXPECT_EQ(s.slots[0].day, 12);
  EXPECT_EQ(s.slots[1].mode, "cave");
  EXPECT_EQ(s.slots[1].caveLevel, 1);
  EXPECT_EQ(s.slots[1].day, 30);
}

}  // namespace
}  // namespace lk
