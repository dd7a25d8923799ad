// Keys found where the game's Lua finds them: never inside a comment or a string, at
// the last assignment of the TUNING table, in both layouts of the script. What a write
// leaves is compiled with luac5.1 and read back with lua5.1, as the game would see it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "editor/core/catalogue.h"
#include "editor/core/tuning.h"
#include "editor_fixture.h"

namespace lk::editor {
namespace {

namespace fs = std::filesystem;

constexpr const char* kLua = "/usr/bin/lua5.1";
constexpr const char* kLuac = "/usr/bin/luac5.1";

// What the game sees: the script run by lua5.1, then each expression printed on a line;
// "compile error" when luac5.1 refuses the script.
std::vector<std::string> GameSees(const std::string& script, const std::vector<std::string>& exprs) {
  static int serial = 0;
  fs::path dir = fs::temp_directory_path() / ("lk_lua_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
  fs::create_directories(dir);
  std::ofstream(dir / "tuning.lua", std::ios::binary) << script;
  std::string probe = "dofile('" + (dir / "tuning.lua").string() + "')\n";
  for (const std::string& e : exprs) probe += "print(tostring(" + e + "))\n";
  std::ofstream(dir / "probe.lua", std::ios::binary) << probe;
  std::vector<std::string> out;
  std::string check = std::string(kLuac) + " -p '" + (dir / "tuning.lua").string() + "' >/dev/null 2>&1";
  if (std::system(check.c_str()) != 0) {
    out.push_back("compile error");
  } else if (FILE* p = popen((std::string(kLua) + " '" + (dir / "probe.lua").string() + "' 2>&1").c_str(), "r")) {
    char buf[512];
    std::string all;
    while (fgets(buf, sizeof buf, p)) all += buf;
    pclose(p);
    for (size_t b = 0, e; b < all.size(); b = e + 1) {
      e = all.find('\n', b);
      if (e == std::string::npos) e = all.size();
      out.push_back(all.substr(b, e - b));
    }
  }
  fs::remove_all(dir);
  return out;
}

bool HaveLua() { return fs::exists(kLua) && fs::exists(kLuac); }

// Every way a key's text can stand where the game does not read it, and the places it
// does: a string, line and block comments of both kinds, a long string, a nested table,
// a repeated field and an assignment after the table.
const char* const kHostile =
    "local note = \"WILSON_SANITY = 777\"\n"
    "local quoted = 'PIG_DAMAGE = 8, \\' PIG_DAMAGE = 9'\n"
    "local wilson_health = 150\n"
    "--[[ local wilson_health = 5\n"
    "    WILSON_SANITY = 1,\n"
    "]]\n"
    "local other = [[\n"
    "    PIG_HEALTH = 3,\n"
    "]]\n"
    "function later() local wilson_health = 7 return wilson_health end\n"
    "TUNING =\n"
    "{\n"
    "    --[==[ PIG_DAMAGE = 4, ]] still a comment ]==]\n"
    "    WILSON_SANITY = 200,\n"
    "    WILSON_HEALTH = wilson_health,\n"
    "    PIG_HEALTH = 250, -- PIG_DAMAGE = 5,\n"
    "    PIG_DAMAGE = 33,\n"
    "    MOTTO = \"PIG_ATTACK_PERIOD = 9\",\n"
    "    PIG_ATTACK_PERIOD = 2,\n"
    "    NESTED = { PIG_RUN_SPEED = 1 },\n"
    "    WILSON_SANITY = 220, --[[ the game keeps this one ]]\n"
    "    PIG_RUN_SPEED = 5,\n"
    "}\n"
    "TUNING.PIG_ATTACK_PERIOD = 3\n"
    "local function unused() local PIG_WALK_SPEED = 1 end\n";

TEST(TuningLua, ReadsWhatTheGameReads) {
  struct {
    int column, field;
    const char* shown;
  } cases[] = {
      {1, 1, "150"},      // local wilson_health: not the one in the comment or the function
      {1, 3, "220"},      // WILSON_SANITY: not in the string, not in the comment, the last field
      {2, 1, "250"},      // PIG_HEALTH: not in the long string
      {2, 2, "33"},       // PIG_DAMAGE: in no comment of either kind and no quoted string
      {2, 3, "3"},        // PIG_ATTACK_PERIOD: the assignment after the table
      {2, 4, "*Error*"},  // PIG_WALK_SPEED: only a local of a function
      {2, 5, "5"},        // PIG_RUN_SPEED: not the nested table's
  };
  for (auto& c : cases)
    EXPECT_EQ(LoadField(kHostile, c.column, c.field).text, c.shown) << TuningKey(c.column, c.field);
  if (!HaveLua()) GTEST_SKIP() << kLua << " is not installed";
  EXPECT_EQ(GameSees(kHostile, {"TUNING.WILSON_SANITY", "TUNING.WILSON_HEALTH", "TUNING.PIG_HEALTH",
                                "TUNING.PIG_DAMAGE", "TUNING.PIG_ATTACK_PERIOD", "TUNING.PIG_RUN_SPEED"}),
            (std::vector<std::string>{"220", "150", "250", "33", "3", "5"}));
}

TEST(TuningLua, WritesGoWhereTheGameReadsAndNowhereElse) {
  TuningWrite character = WritePage(kHostile, kCharacterColumn, {"160", "", "250"});
  ASSERT_TRUE(character.ok);
  EXPECT_EQ(character.written, 2);
  TuningWrite pigs = WritePage(character.text, ColumnOfCreature(0), {"301", "302", "303", "304", "305"});
  EXPECT_FALSE(pigs.ok);  // the walk speed has no assignment to go to
  EXPECT_EQ(pigs.written, 4);
  const std::string& out = pigs.text;
  // Every comment and string is as it was.
  for (const char* kept :
       {"local note = \"WILSON_SANITY = 777\"\n", "'PIG_DAMAGE = 8, \\' PIG_DAMAGE = 9'",
        "--[[ local wilson_health = 5\n    WILSON_SANITY = 1,\n]]", "[[\n    PIG_HEALTH = 3,\n]]",
        "local wilson_health = 7", "--[==[ PIG_DAMAGE = 4, ]] still a comment ]==]", "-- PIG_DAMAGE = 5,\n",
        "\"PIG_ATTACK_PERIOD = 9\"", "{ PIG_RUN_SPEED = 1 }", "    WILSON_SANITY = 200,\n",
        "    PIG_ATTACK_PERIOD = 2,\n", "--[[ the game keeps this one ]]"})
    EXPECT_NE(out.find(kept), std::string::npos) << kept;
  if (!HaveLua()) GTEST_SKIP() << kLua << " is not installed";
  EXPECT_EQ(GameSees(out, {"TUNING.WILSON_SANITY", "TUNING.WILSON_HEALTH", "TUNING.PIG_HEALTH", "TUNING.PIG_DAMAGE",
                           "TUNING.PIG_ATTACK_PERIOD", "TUNING.PIG_RUN_SPEED", "TUNING.NESTED.PIG_RUN_SPEED",
                           "TUNING.MOTTO", "later()"}),
            (std::vector<std::string>{"250", "160", "301", "302", "303", "305", "1", "PIG_ATTACK_PERIOD = 9", "7"}));
}

// Shapes that used to break the script or change text the game never reads, each with
// the key's value as the game reads it after the write.
TEST(TuningLua, KeyTextInsideStringsAndCommentsIsNoKey) {
  struct {
    const char* script;
    const char* after;  // what TUNING.WILSON_SANITY reads once 250 was written; "" for none
  } cases[] = {
      {"local note = \"WILSON_SANITY = 777\"\nTUNING = {\n    WILSON_SANITY = 200,\n}\n", "250"},
      {"--[[\nTUNING = {\n    WILSON_SANITY = 1,\n}\n]]\nTUNING = {\n    WILSON_SANITY = 200,\n}\n", "250"},
      {"--[==[ ]] WILSON_SANITY = 1, ]==]\nTUNING = {\n    WILSON_SANITY = 200,\n}\n", "250"},
      {"TUNING = {\n    WILSON_SANITY = 200,\n    WILSON_SANITY = 210,\n}\n", "250"},
      {"TUNING = {\n    X = [[\n    WILSON_SANITY = 1,\n]],\n    WILSON_SANITY = 200,\n}\n", "250"},
      {"TUNING = {\n    -- WILSON_SANITY = 1,\n    WILSON_SANITY = 200,\n}\n", "250"},
      {"TUNING = {\n    WILSON_SANITY = \"200\",\n}\n", "200"},  // a string value is not written
      {"TUNING = {\n    X = 1,\n}\nlocal s = \"WILSON_SANITY = 777\"\n", ""},
      {"TUNING = {\n    X = 1, --[[ WILSON_SANITY = 1, ]]\n}\n", ""},
  };
  for (auto& c : cases) {
    TuningWrite w = WriteField(c.script, kCharacterColumn, 3, "250");
    if (*c.after == 0) {
      EXPECT_EQ(LoadField(c.script, kCharacterColumn, 3).text, "*Error*") << c.script;
      EXPECT_FALSE(w.ok) << c.script;
      EXPECT_EQ(w.text, c.script);
      continue;
    }
    if (!HaveLua()) continue;
    EXPECT_EQ(GameSees(w.text, {"TUNING.WILSON_SANITY"}), std::vector<std::string>{c.after}) << c.script;
  }
}

// Both layouts of the real script: every page written, the game reads what was written.
TEST(TuningLua, BothLayoutsReadBackWhatWasWritten) {
  if (!HaveLua()) GTEST_SKIP() << kLua << " is not installed";
  for (auto layout : {testing::TuningLf, testing::TuningTuneLf}) {
    std::string text = layout();
    for (int column = 1; column <= kColumns; ++column) {
      std::vector<std::string> boxes;
      for (int f = 1; f <= FieldCount(column); ++f) boxes.push_back(std::to_string(column * 10 + f));
      TuningWrite w = WritePage(text, column, boxes);
      ASSERT_TRUE(w.ok) << column;
      text = w.text;
    }
    EXPECT_EQ(GameSees(text, {"TUNING.WILSON_SANITY", "TUNING.WILSON_HEALTH", "TUNING.RESURRECT_HEALTH",
                              "TUNING.PIG_HEALTH", "TUNING.WEREPIG_HEALTH", "TUNING.HOUND_SPEED",
                              "TUNING.TERRORBEAK_ATTACK_PERIOD", "TUNING.SPIDERQUEEN_GIVEBIRTHPERIOD"}),
              (std::vector<std::string>{"13", "11", "19", "21", "31", "294", "343", "375"}))
        << text.substr(0, 200);
  }
}


// A restore may put the copy back only where the two differ in the editor's values alone.
TEST(PristineCopy, SameApartFromTheEditorsValues) {
  const std::string base = testing::TuningLf();
  std::string edited = WritePage(base, kCharacterColumn, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}).text;
  edited = WritePage(edited, ColumnOfCreature(35), {"1", "2", "3", "4", "999999"}).text;
  std::string newer = base;
  newer.insert(newer.find("    WEREPIG_HEALTH"), "    RUINS_BAT_USES = 150,\n");
  std::string otherValue = base;  // a value the editor does not write
  otherValue.replace(otherValue.find("seg_time = 30"), 13, "seg_time = 31");
  std::string comment = base;
  comment.replace(comment.find("-- 下面是生物"), 4, "-- x");
  struct {
    const char* name;
    const std::string& current;
    bool same;
  } cases[] = {
      {"itself", base, true},           {"edited values", edited, true},   {"a new line", newer, false},
      {"another value", otherValue, false}, {"a comment", comment, false}, {"line ends", testing::TuningCrLf(), false},
      {"empty", "", false},
  };
  for (auto& c : cases) EXPECT_EQ(SameApartFromValues(base, c.current), c.same) << c.name;
  EXPECT_TRUE(SameApartFromValues(testing::TuningTuneLf(), WritePage(testing::TuningTuneLf(), 2, {"7"}).text));
}

TEST(PristineCopy, RecordAndNames) {
  CopyRecord r = ParseRecord(FormatRecord({"C:\\游戏\\DS", false}));
  EXPECT_EQ(r.gameRoot, "C:\\游戏\\DS");
  EXPECT_FALSE(r.edited);
  EXPECT_TRUE(ParseRecord(FormatRecord({"D:\\DS", true})).edited);
  EXPECT_TRUE(ParseRecord("D:\\DS\n").edited);  // unknown counts as edited
  EXPECT_TRUE(ParseRecord("").gameRoot.empty());
  EXPECT_TRUE(SameGameRoot("C:\\Games\\DS", "c:\\games\\ds\\"));
  EXPECT_FALSE(SameGameRoot("C:\\Games\\DS", "C:\\Games\\DS2"));
  EXPECT_EQ(CopyNameFor("C:\\Games\\DS"), CopyNameFor("c:\\GAMES\\ds\\"));
  EXPECT_NE(CopyNameFor("C:\\Games\\DS"), CopyNameFor("C:\\Games\\DS2"));
  EXPECT_EQ(CopyNameFor("C:\\Games\\DS").size(), std::string("Tuning-01234567.bak").size());
}

}  // namespace
}  // namespace lk::editor
