// The tuning script model: finding a key's value, showing it, writing it back in place,
// the recipe marker and the paths.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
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
using testing::TuningCrLf;
using testing::TuningLf;
using testing::TuningTuneLf;

// Goes into the shell commands unquoted, so the path must not contain spaces.
constexpr const char* kLuac = "/usr/bin/luac5.1";

bool HaveLuac() { return fs::exists(kLuac); }

// Collects texts and runs luac5.1 -p on all of them in one shell, since starting a
// process per text from this sanitized binary is slow.
class LuaCheck {
 public:
  LuaCheck() {
    // Shared by all instances, so two checkers alive in one process get different directories; the
    // process id keeps parallel test runs apart.
    static int serial = 0;
    dir_ = fs::temp_directory_path() /
           ("lk_tuning_" + std::to_string(getpid()) + "_" + std::to_string(serial++));
    fs::create_directories(dir_);
  }
  // Also runs when a failed ASSERT leaves the test early, so the scripts do not pile up in the
  // temporary directory.
  ~LuaCheck() { fs::remove_all(dir_); }

  // The file is named after the label's future position: the first text becomes 0.lua and its
  // label labels_[0]. The name must be built before the label is pushed, or Rejected() would map
  // numbers to the wrong labels. The stream closes on return, so the text is on disk before luac
  // starts.
  void Add(const std::string& label, const std::string& text) {
    std::ofstream f(dir_ / (std::to_string(labels_.size()) + ".lua"), std::ios::binary);
    f << text;
    labels_.push_back(label);
  }

  // Labels of the texts that luac rejects. One luac run takes them all; only when it
  // fails is each file tried alone to name the culprits.
  std::vector<std::string> Rejected() {
    // Each command changes into the directory first, so *.lua matches this checker's files only.
    std::string cd = "cd '" + dir_.string() + "' && ";
    std::string all = cd + kLuac + " -p *.lua >/dev/null 2>&1";
    if (std::system(all.c_str()) == 0) return {};
    // Prints the file name without its suffix for each file that fails, so 3.lua gives 3.
    std::string each = cd + "for f in *.lua; do " + kLuac +
                       " -p \"$f\" >/dev/null 2>&1 || echo \"${f%.lua}\"; done > rejected.txt";
    // A rejected file does not make the loop fail, since the echo after || succeeds. A non-zero
    // status therefore means that the shell could not do the work, such as entering the directory
    // or creating the list.
    EXPECT_EQ(std::system(each.c_str()), 0);
    std::vector<std::string> out;
    std::ifstream f(dir_ / "rejected.txt");
    for (size_t i; f >> i;) out.push_back(i < labels_.size() ? labels_[i] : "?");
    // The shell lists 10.lua before 2.lua, so the order found has no use. Sorting by label gives
    // callers a fixed order, and a caller that expects several labels must sort its own list.
    std::sort(out.begin(), out.end());
    return out;
  }

 private:
  fs::path dir_;
  std::vector<std::string> labels_;
};

size_t Count(const std::string& s, char c) { return std::count(s.begin(), s.end(), c); }

// Changes the first match only, so the searched text must be long enough to pick the right line. A
// missing match is reported as a test failure and the text is returned unchanged, because
// replace() at npos would throw.
std::string Replaced(std::string s, const std::string& what, const std::string& with) {
  size_t p = s.find(what);
  EXPECT_NE(p, std::string::npos) << what;
  if (p != std::string::npos) s.replace(p, what.size(), with);
  return s;
}

struct Ending {
  const char* name;
  std::string (*text)();
};
// Both layouts of the game's script, the first with both line ends.
const Ending kEndings[] = {{"LF", TuningLf}, {"CRLF", TuningCrLf}, {"Tune", TuningTuneLf}};

// ---- Loading ----

TEST(TuningLoad, CharacterPageFromBothLineEndings) {
  // In field order. Fields 1, 4 and 5 come from the local lines at the top of the script, the
  // others from the table. The last one keeps its spaces, since the character page changes only a
  // leading point.
  const std::vector<BoxContent> want = {
      {"150", true}, {"150", true}, {"200", true},
      {"34", true},  {"75", true},  {"0.5", true},
      {"6", true},   {"10", true},  {"wilson_health * .5", true},
  };
  for (const Ending& e : kEndings)
    EXPECT_EQ(LoadColumn(e.text(), kCharacterColumn), want) << e.name;
}

TEST(TuningLoad, EveryCreatureShowsItsFieldsInTheirBoxes) {
  const auto& rows = testing::kCreatureRows;
  // Checked first, because a missing row would otherwise leave a creature untested without any
  // failure.
  ASSERT_EQ(std::size(rows), static_cast<size_t>(kCreatureCount));
  for (const Ending& e : kEndings) {
    std::string text = e.text();
    for (const testing::CreatureRow& r : rows) {
      SCOPED_TRACE(std::string(e.name) + " creature " + std::to_string(r.index));
      const Creature& c = kCreatures[r.index];
      int column = ColumnOfCreature(r.index);
      EXPECT_EQ(c.name, r.name);
      // Must be an ASSERT: the loop below indexes r.fields by field number and would run past its
      // end if the catalogue had more fields than the row.
      ASSERT_EQ(FieldCount(column), static_cast<int>(r.fields.size()));
      for (int f = 1; f <= FieldCount(column); ++f) {
        EXPECT_EQ(CreatureBox(r.index, f), r.fields[f - 1].box) << "field " << f;
        EXPECT_EQ(LoadField(text, column, f), (BoxContent{r.fields[f - 1].value, true}))
            << "field " << f << " key " << TuningKey(column, f);
      }
    }
  }
}

// WEREPIG_HEALTH contains PIG_HEALTH, but the byte before it is an E and not the space that the
// key begins with, so the search finds nothing. Each line stands alone, so a wrong match would
// show its number in place of *Error*.
TEST(TuningLoad, LeadingSpaceKeepsAKeyOffLongerNames) {
  struct {
    const char* line;
    int index;  // creature whose first key must not match the line
  } cases[] = {
      {"    WEREPIG_HEALTH = 350,", 0},      {"    FIREHOUND_HEALTH = 100,", 27},
      {"    ICEHOUND_HEALTH = 100,", 27},    {"    LITTLE_WALRUS_HEALTH = 100,", 5},
      {"    BABYBEEFALO_HEALTH = 300,", 12}, {"    TALLBIRD_HEALTH = 400,", 34},
      {"    TEENBIRD_HEALTH = 300,", 34},    {"    SMALLBIRD_HEALTH = 50,", 34},
  };
  for (auto& c : cases)
    EXPECT_EQ(LoadField(c.line, ColumnOfCreature(c.index), 1), (BoxContent{"*Error*", false}))
        << c.line;
  // Only the local definition is the player's health, not the table entry using it.
  EXPECT_EQ(LoadField("WILSON_HEALTH = wilson_health,", kCharacterColumn, 1),
            (BoxContent{"*Error*", false}));
}

// The text and the flag together tell three states apart: a value with true, an empty value with
// false, and a missing key as *Error* with false. An entry that holds only a comma, a line break
// or a comment counts as empty.
TEST(TuningLoad, ThreeBoxStates) {
  struct {
    const char* text;
    BoxContent want;
  } cases[] = {
      {"    PIG_DAMAGE = 33,\n", {"*Error*", false}},  // no " PIG_HEALTH = "
      {"    PIG_HEALTH = ,\n", {"", false}},
      {"    PIG_HEALTH = \r\n", {"", false}},
      {"    PIG_HEALTH = -- none\n", {"", false}},
      {"    PIG_HEALTH = 250,\n", {"250", true}},
      {"", {"*Error*", false}},  // unreadable file
  };
  for (auto& c : cases) EXPECT_EQ(LoadField(c.text, ColumnOfCreature(0), 1), c.want) << c.text;
}

TEST(TuningLoad, LocalsOfAFunctionAreNotTheTable) {
  for (const Ending& e : kEndings) {
    std::string text = e.text();
    ASSERT_NE(text.find("local PIG_HEALTH = 9999"), std::string::npos);
    EXPECT_EQ(LoadField(text, ColumnOfCreature(0), 1).text, "1001") << e.name;
    EXPECT_EQ(LoadField(text, kCharacterColumn, 3).text, "200") << e.name;
    // B0 50 earlier in a comment holds "PIG_GUARD_HEALTH = 7" from its trail byte on.
    EXPECT_EQ(LoadField(text, ColumnOfCreature(2), 1).text, "1021") << e.name;
  }
}

// ---- Lines and values ----

TEST(TuningText, KeyLineEndsAtLfWithOrWithoutCr) {
  // A line is cut at LF, and a CR just before that LF is dropped from the result. The line starts
  // after the previous LF, so everything in front of the key on the same line is kept.
  struct {
    const char* text;
    const char* key;
    const char* line;
  } cases[] = {
      {"a = 1\r\nB = 2\r\nc = 3", "B = ", "B = 2"},
      {"a = 1\nB = 2\nc = 3", "B = ", "B = 2"},
      {"a = 1\nB = 2", "B = ", "B = 2"},
      {"B = 2\r\n", "B = ", "B = 2"},
      {"x\rB = 2\r\n", "B = ", "x\rB = 2"},  // a lone CR ends no line
      // A stray lead byte before the LF does not swallow it.
      {"-- \xB0\nB = 2\n", "B = ", "B = 2"},
  };
  for (auto& c : cases) {
    auto line = FindKeyLine(c.text, c.key);
    // Must stop the test on a missing line, since the next check dereferences the optional.
    ASSERT_TRUE(line.has_value()) << c.text;
    EXPECT_EQ(*line, c.line) << c.text;
  }
  // A missing key gives an empty optional, which callers can tell from a line without a value.
  // FindKey, checked next, returns a byte offset: the first line takes bytes 0 to 8 with its LF,
  // so the real key starts at 9.
  EXPECT_FALSE(FindKeyLine("a = 1\n", "B = ").has_value());
  // B0 50 is one character: a key cannot start at its second byte.
  EXPECT_EQ(FindKey("\xB0PIG = 1\nPIG = 2\n", "PIG = "), 9u);
}

// The value starts right after the key and ends at the first comma outside parentheses, at a --
// comment, at another separator or at the end of the line; spaces around it are then dropped. For
// "    X =   7 ,  " the text after the key is cut at the comma and trimmed to 7.
TEST(TuningText, ValuePart) {
  struct {
    const char* line;
    const char* key;
    // Passed in because not every key is written with a space before the equals sign: the key
    // TERRORBEAK_ATTACK_PERIOD= needs the shorter form.
    const char* sep;
    const char* value;
  } cases[] = {
      {"    PIG_HEALTH = 250,", " PIG_HEALTH = ", " = ", "250"},
      {"    WILSON_HUNGER = 150, --stomach size", "WILSON_HUNGER = ", " = ", "150"},
      {"    SPIDERQUEEN_WALKSPEED = 1", "SPIDERQUEEN_WALKSPEED = ", " = ", "1"},
      {"    X = .5,", "X = ", " = ", ".5"},
      {"    X = wilson_health * 2,", "X = ", " = ", "wilson_health * 2"},
      {"    X = math.max(1, 2),", "X = ", " = ", "math.max(1, 2)"},
      {"    X =   7 ,  ", "X = ", " = ", "7"},
      {"    X = 250 -- note", "X = ", " = ", "250"},
      {"    X = 250, -- a = b", "X = ", " = ", "250"},
      {"    X = 1 = 2", "X = ", " = ", "1"},
      {"    TERRORBEAK_ATTACK_PERIOD= 3= 4", "TERRORBEAK_ATTACK_PERIOD= ", "= ", "3"},
      // Measured from the key, not from an earlier separator on the line.
      {"x = 1 local wilson_health = 150", "local wilson_health = ", " = ", "150"},
      {"    X = ", "X = ", " = ", ""},
      {"    X = ,", "X = ", " = ", ""},
  };
  for (auto& c : cases) EXPECT_EQ(ValuePart(c.line, c.key, c.sep), c.value) << c.line;
}

// All three rules put a 0 before a leading point. The creature rule first removes the spaces,
// which is why " .5" becomes 0.5 there and stays as it is under the other two. It also replaces
// wilson_health with 玩家HP, but only the first time it occurs.
TEST(TuningText, Rules) {
  struct {
    const char* value;
    const char* character;
    const char* creature;
    const char* plain;
  } cases[] = {
      {"250", "250", "250", "250"},
      {".5", "0.5", "0.5", "0.5"},
      {"wilson_health * 2", "wilson_health * 2", "玩家HP*2", "wilson_health * 2"},
      {"wilson_health+wilson_health", "wilson_health+wilson_health", "玩家HP+wilson_health",
       "wilson_health+wilson_health"},
      {"total_day_time * 1", "total_day_time * 1", "total_day_time*1", "total_day_time * 1"},
      {" .5", " .5", "0.5", " .5"},
      {"", "", "", ""},
  };
  for (auto& c : cases) {
    EXPECT_EQ(CharacterRule(c.value), c.character) << c.value;
    EXPECT_EQ(CreatureRule(c.value), c.creature) << c.value;
    EXPECT_EQ(PlainRule(c.value), c.plain) << c.value;
  }
}

// ---- Writes ----

TEST(TuningWrite, ReplacesOnlyTheValueBytes) {
  struct {
    const char* text;
    // Column 1 is the character page and creature i has column i + 2, so 12 is creature 10 and 37
    // is creature 35. The numbers are written out here, so inserting a creature would shift them.
    int column;
    int field;
    const char* box;
    const char* want;
  } cases[] = {
      {"{\r\n    PIG_HEALTH = 250,\r\n}", 2, 1, "300", "{\r\n    PIG_HEALTH = 300,\r\n}"},
      {"{\n    PIG_HEALTH = 250,\n}", 2, 1, "300", "{\n    PIG_HEALTH = 300,\n}"},
      {"{\n    PIG_HEALTH = 250,   \n}", 2, 1, "300", "{\n    PIG_HEALTH = 300,   \n}"},
      {"{\n    PIG_DAMAGE = 33, -- bites\n}", 2, 2, "40", "{\n    PIG_DAMAGE = 40, -- bites\n}"},
      {"{\n    WILSON_HUNGER = 150, --stomach size\r\n}", 1, 2, "180",
       "{\n    WILSON_HUNGER = 180, --stomach size\r\n}"},
      {"{\n    WILSON_ATTACK_PERIOD = .5,\n}", 1, 6, "0.5",
       "{\n    WILSON_ATTACK_PERIOD = 0.5,\n}"},
      {"{\n    GHOST_HEALTH = wilson_health * 2,\n}", 12, 1, "玩家HP*3",
       "{\n    GHOST_HEALTH = wilson_health*3,\n}"},
      {"{\n    GHOST_HEALTH = 1,\n}", 12, 1, "玩家HP+玩家HP",
       "{\n    GHOST_HEALTH = wilson_health+玩家HP,\n}"},
      // The character page has no stand-in name: the text goes in as typed.
      {"local wilson_health = 150\n", 1, 1, "玩家HP", "local wilson_health = 玩家HP\n"},
      {"local wilson_health = 150", 1, 1, "200", "local wilson_health = 200"},
      {"x = 1 local wilson_health = 150\n", 1, 1, "200", "x = 1 local wilson_health = 200\n"},
      {"{\n    PIG_RUN_SPEED = math.max(4, 5),\n}", 2, 5, "math.max(4,5)",
       "{\n    PIG_RUN_SPEED = math.max(4,5),\n}"},
      {"{\n    SPIDERQUEEN_GIVEBIRTHPERIOD = 20\n}", 37, 5, "999999",
       "{\n    SPIDERQUEEN_GIVEBIRTHPERIOD = 999999\n}"},
      {"{\n    TERRORBEAK_ATTACK_PERIOD= 3,\n}", 34, 3, "2",
       "{\n    TERRORBEAK_ATTACK_PERIOD= 2,\n}"},
      {"{\n    PIG_HEALTH = ,\n}", 2, 1, "5", "{\n    PIG_HEALTH = 5,\n}"},
  };
  for (auto& c : cases) {
    TuningWrite w = WriteField(c.text, c.column, c.field, c.box);
    // The comparison covers the whole text, so the comma, trailing spaces, comment and line ending
    // after the value must all survive. On creature pages the first 玩家HP turns back into
    // wilson_health and a second one stays as typed, the mirror image of the display rule.
    EXPECT_EQ(w.text, c.want) << c.text;
    EXPECT_TRUE(w.ok) << c.text;
    EXPECT_EQ(w.written, 1) << c.text;
  }
}

// Separates two reasons for writing nothing. An empty or *Error* box is a deliberate skip and
// leaves ok true; a real value whose key or column does not exist makes ok false. In both cases
// the text comes back unchanged.
TEST(TuningWrite, SkippedAndMissingFields) {
  const std::string text = "{\n    PIG_HEALTH = 250,\n}";
  for (const char* box : {"", "*Error*"}) {
    TuningWrite w = WriteField(text, 2, 1, box);
    EXPECT_EQ(w.text, text);
    EXPECT_TRUE(w.ok) << box;
    EXPECT_EQ(w.written, 0) << box;
  }
  // A value with nowhere to go is a failed write, not a success.
  TuningWrite w = WriteField(text, 2, 2, "40");
  EXPECT_EQ(w.text, text);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.written, 0);
  EXPECT_FALSE(WriteField(text, 99, 1, "40").ok);
}

TEST(TuningWrite, PageWithMissingKeysWritesTheOthers) {
  // Removes one key so that the page has a gap in the middle. The value is part of the searched
  // text, which keeps the match off the WEREPIG_DAMAGE line.
  std::string text = Replaced(TuningLf(), "    PIG_DAMAGE = 1002,\n", "");
  std::vector<BoxContent> loaded = LoadColumn(text, 2);
  ASSERT_EQ(loaded[1], (BoxContent{"*Error*", false}));
  std::vector<std::string> boxes;
  for (const BoxContent& b : loaded) boxes.push_back(b.text);
  boxes[0] = "300";
  boxes[4] = "7";
  TuningWrite w = WritePage(text, 2, boxes);
  EXPECT_TRUE(w.ok);
  // Four of five fields: the second box still holds *Error* from the load and is skipped, so the
  // write as a whole succeeds.
  EXPECT_EQ(w.written, 4);
  EXPECT_EQ(LoadField(w.text, 2, 1).text, "300");
  EXPECT_EQ(LoadField(w.text, 2, 5).text, "7");
  EXPECT_EQ(LoadField(w.text, 2, 2).text, "*Error*");

  // The key vanished after the boxes were filled: the others are still written.
  boxes[1] = "40";
  // Now the second box holds a real value without a key to take it. That turns ok to false, but
  // the fields after it must still be written.
  w = WritePage(text, 2, boxes);
  EXPECT_FALSE(w.ok);
  EXPECT_EQ(w.written, 4);
  EXPECT_EQ(LoadField(w.text, 2, 5).text, "7");
}

// New values of different lengths in every field of every page: each field lands on
// the text that already holds the earlier ones, line breaks and later copies untouched.
TEST(TuningWrite, EveryPageWritesEveryField) {
  for (const Ending& e : kEndings) {
    std::string text = e.text();
    for (int column = 1; column <= kColumns; ++column) {
      SCOPED_TRACE(std::string(e.name) + " column " + std::to_string(column));
      std::vector<std::string> boxes;
      // Odd fields get a single digit and even ones eleven characters, so the text shrinks and
      // grows from field to field. An offset found before an earlier replacement would then point
      // to the wrong place.
      for (int f = 1; f <= FieldCount(column); ++f)
        boxes.push_back(f % 2 ? std::to_string(f) : "123456789.5");
      TuningWrite w = WritePage(text, column, boxes);
      EXPECT_TRUE(w.ok);
      EXPECT_EQ(w.written, FieldCount(column));
      for (int f = 1; f <= FieldCount(column); ++f)
        EXPECT_EQ(LoadField(w.text, column, f), (BoxContent{boxes[f - 1], true})) << "field " << f;
      // Equal counts show that no value swallowed or added a line break, for either ending.
      EXPECT_EQ(Count(w.text, '\n'), Count(text, '\n'));
      EXPECT_EQ(Count(w.text, '\r'), Count(text, '\r'));
      EXPECT_NE(w.text.find("local PIG_HEALTH = 9999"), std::string::npos);
      EXPECT_NE(w.text.find("local WILSON_SANITY = 9999"), std::string::npos);
      // The next page starts from this result, so by the last column the text carries the edits of
      // all pages.
      text = w.text;
    }
  }
}

// Writing back what was shown changes only the normalised forms.
TEST(TuningWrite, ShownValuesWriteBackUnchanged) {
  for (const Ending& e : kEndings) {
    std::string text = e.text();
    for (int column = 1; column <= kColumns; ++column) {
      std::vector<std::string> boxes;
      for (const BoxContent& b : LoadColumn(text, column)) boxes.push_back(b.text);
      TuningWrite w = WritePage(text, column, boxes);
      EXPECT_TRUE(w.ok);
      text = w.text;
    }
    // Four values are expected to change: two leading points gain a zero and two creature
    // expressions lose their spaces. RESURRECT_HEALTH keeps its spaces, because the character page
    // does not remove them. The searched texts hold no line breaks, so they fit both endings.
    std::string want = e.text();
    want = Replaced(want, "WILSON_ATTACK_PERIOD = .5,", "WILSON_ATTACK_PERIOD = 0.5,");
    want = Replaced(want, "PIG_ATTACK_PERIOD = .5,", "PIG_ATTACK_PERIOD = 0.5,");
    want = Replaced(want, "GHOST_HEALTH = wilson_health * 2,", "GHOST_HEALTH = wilson_health*2,");
    want = Replaced(want, "CHESTER_RESPAWN_TIME = total_day_time * 1,",
                    "CHESTER_RESPAWN_TIME = total_day_time*1,");
    EXPECT_EQ(text, want) << e.name;
    // The stand-in name and the stomach comment went back to what the file had.
    EXPECT_NE(text.find("GHOST_HEALTH = wilson_health*2,"), std::string::npos);
    EXPECT_NE(text.find("WILSON_HUNGER = 150, --stomach size"), std::string::npos);
    EXPECT_EQ(text.find("玩家HP"), std::string::npos);
  }
}

TEST(TuningWrite, WritesKeepTheScriptParseable) {
  if (!HaveLuac()) GTEST_SKIP() << kLuac << " is not installed";
  {
    // Proves that the check can reject a text before its silence is relied on below. The inner
    // scope ends this checker and removes its directory.
    LuaCheck broken;  // the check itself can fail
    broken.Add("fine", "x = 1");
    broken.Add("broken", "x = = 1");
    ASSERT_EQ(broken.Rejected(), std::vector<std::string>{"broken"});
  }
  LuaCheck lua;
  for (const Ending& e : kEndings) {
    std::string text = e.text();
    lua.Add(std::string(e.name) + " fixture", text);
    // Every page: shown values back, then new numbers, then an expression.
    for (int column = 1; column <= kColumns; ++column) {
      // Taken from the text that the previous page left behind, since each pass writes on top of
      // the last one.
      std::vector<std::string> shown;
      for (const BoxContent& b : LoadColumn(text, column)) shown.push_back(b.text);
      // One entry per field, matching the length of the shown list, so that every field of the
      // page receives a number.
      std::vector<std::string> typed(shown.size(), "42");
      // The stand-in name exists on the creature page only.
      std::vector<std::string> expr(shown.size(), column == 1 ? "seg_time * 2" : "玩家HP / 3");
      int pass = 0;
      // The order matters to the input of each pass: numbers replace the shown values, and
      // expressions then replace the numbers. A pass that damaged the script would show up in its
      // own label and in those that follow, so start with the earliest one.
      for (const auto* boxes : {&shown, &typed, &expr}) {
        TuningWrite w = WritePage(text, column, *boxes);
        EXPECT_TRUE(w.ok);
        text = w.text;
        lua.Add(std::string(e.name) + " column " + std::to_string(column) + " pass " +
                    std::to_string(pass++),
                text);
      }
    }
  }
  // Shapes that reading "the rest of the line" as the value would break.
  struct {
    const char* text;
    int column;
    int field;
    const char* box;
  } cases[] = {
      {"T = {\n    PIG_HEALTH = 250,   \n    PIG_DAMAGE = 33,\n}\n", 2, 1, "300"},
      {"T = {\n    PIG_HEALTH = 250, -- pigs\n    PIG_DAMAGE = 33,\n}\n", 2, 1, "300"},
      {"T = {\n    PIG_HEALTH = 250,   \n    PIG_DAMAGE = 33,\n}\n", 2, 1, "250"},
      {"T = {\n    PIG_RUN_SPEED = math.max(4, 5),\n    PIG_DAMAGE = 33,\n}\n", 2, 5,
       "math.max(4,5)"},
      {"local x = 1 local wilson_health = 150\nlocal y = 2\n", 1, 1, "200"},
      {"local wilson_attack = 34 -- base\nlocal y = 2\n", 1, 4, "50"},
      {"T = {\n    WILSON_HUNGER = 150, --stomach size\n    X = 1,\n}\n", 1, 2, "180"},
  };
  for (auto& c : cases) {
    // The text is also checked before the write, so a rejection afterwards can be put down to the
    // write and not to the sample.
    lua.Add(std::string("before ") + c.text, c.text);
    TuningWrite w = WriteField(c.text, c.column, c.field, c.box);
    EXPECT_EQ(w.written, 1) << c.text;
    lua.Add(w.text, w.text);
  }
  // Compared with an empty list instead of testing for emptiness, so that a failure prints the
  // rejected labels.
  EXPECT_EQ(lua.Rejected(), std::vector<std::string>{});
}

// What a value box may send into the script: a Lua number and nothing else.
TEST(TuningNumber, OnlyLuaNumbersPass) {
  // The two flags are separate because a text can be refused as a number and still leave the
  // script parseable: abc is a valid name, and 1,5 just adds another table entry. The number rule
  // is also narrower than Lua's expressions and refuses 1/0.
  struct {
    const char* text;
    bool number;
    bool breaksScript;  // luac refuses the script once it is written
  } cases[] = {
      {"150", true, false},   {"0", true, false},      {"-1", true, false},
      {".5", true, false},    {"5.", true, false},     {"-0.5", true, false},
      {"-.5", true, false},   {"0.25", true, false},   {"1e3", true, false},
      {"1E+3", true, false},  {"2e-4", true, false},   {"5.e2", true, false},
      {"00012", true, false}, {"999999", true, false},
      {"", false, false},  // an empty box is skipped, never written
      {"abc", false, false},     // parses, but names a value the game does not have
      {"1 -- x", false, true},   // comments out the comma
      {",5", false, true},       {"1\r\n2", false, true},  {"1\n2", false, true},
      {".", false, true},        {"-", false, true},        {"1e", false, true},
      {"1e+", false, true},      {"+5", false, true},       {"1..2", false, true},
      {"1.2.3", false, true},    {"5-", false, true},       {"--5", false, true},
      {"1,5", false, false},     {" 5", false, false},      {"5 ", false, false},
      {"- 5", false, false},     {"0x10", false, false},    {"1/0", false, false},
  };
  for (auto& c : cases) EXPECT_EQ(IsLuaNumber(c.text), c.number) << c.text;

  if (!HaveLuac()) GTEST_SKIP() << kLuac << " is not installed";
  LuaCheck lua;
  std::vector<std::string> broken;
  for (const Ending& e : kEndings) {
    for (auto& c : cases) {
      // Leaves out the texts that are refused as numbers although luac is not expected to reject
      // them; they say nothing about whether the rule is needed.
      if (!c.number && !c.breaksScript) continue;
      // WriteField does not apply the number rule, which is what lets this test put bad text into
      // the script. Field 3 is WILSON_SANITY, with further entries after it, so a lost comma
      // becomes a syntax error on the next line.
      TuningWrite w = WriteField(e.text(), kCharacterColumn, 3, c.text);
      if (!*c.text) continue;
      ASSERT_EQ(w.written, 1) << c.text;
      std::string label = std::string(e.name) + " " + c.text;
      lua.Add(label, w.text);
      if (c.breaksScript) broken.push_back(label);
    }
  }
  // Rejected() returns its labels sorted, so the expected list must be sorted in the same way.
  std::sort(broken.begin(), broken.end());
  // Works in both directions: each bad text must be refused by luac, and each accepted number must
  // leave a script that parses.
  EXPECT_EQ(lua.Rejected(), broken);
}

// The marker is a Lua comment, so it must not disturb the recipe around it, whether that is empty,
// lacks a final line break or uses either line ending.
TEST(RecipeMarker, MarkedRecipeStillParses) {
  if (!HaveLuac()) GTEST_SKIP() << kLuac << " is not installed";
  LuaCheck lua;
  for (const char* recipe : {"", "Recipe(\"axe\", {}, 1)", "Recipe(\"axe\", {}, 1)\r\n",
                             "require \"recipes\"\nRecipe(\"axe\", {}, 1)\n"})
    lua.Add(recipe, WithVersionMarker(recipe));
  EXPECT_TRUE(lua.Rejected().empty());
}

// ---- Recipe marker and backup ----

TEST(RecipeMarker, FoundOnLineTwoOnly) {
  // The second line must equal the marker exactly: a trailing space or a capital letter makes it
  // fail. The line may end in CR LF, in LF or with the text, and the first line may be empty.
  struct {
    const char* recipe;
    bool marked;
  } cases[] = {
      {"a\r\n--larderkeepGameVerCheck\r\nb\r\n", true},
      {"a\n--larderkeepGameVerCheck\nb\n", true},
      {"a\r\n--larderkeepGameVerCheck", true},
      {"\r\n--larderkeepGameVerCheck", true},
      {"a\r\n--larderkeepGameVerCheck \r\nb", false},
      {"--larderkeepGameVerCheck\r\nb", false},
      {"a\r\n\r\n--larderkeepGameVerCheck", false},
      {"a\r\n--LarderkeepGameVerCheck\r\n", false},
      {"", false},
      {"a", false},
  };
  for (auto& c : cases) EXPECT_EQ(HasVersionMarker(c.recipe), c.marked) << c.recipe;
}

TEST(RecipeMarker, InsertedAsLineTwoWhateverTheLineEnds) {
  // The first line keeps its own ending, and CR LF is added only if it has none. The marker itself
  // is followed by CR LF when the first line had an ending, even if the file uses LF: "a\nb\n"
  // gets the marker and CR LF between its two lines.
  struct {
    const char* recipe;
    const char* want;
  } cases[] = {
      {"", "\r\n--larderkeepGameVerCheck"},
      {"one", "one\r\n--larderkeepGameVerCheck"},
      {"one\r\n", "one\r\n--larderkeepGameVerCheck\r\n"},
      {"one\n", "one\n--larderkeepGameVerCheck\r\n"},
      {"a\r\nb\r\n", "a\r\n--larderkeepGameVerCheck\r\nb\r\n"},
      {"a\nb\n", "a\n--larderkeepGameVerCheck\r\nb\n"},
      {"a\r\nb", "a\r\n--larderkeepGameVerCheck\r\nb"},
      {"a\n--larderkeepGameVerCheck\nb", "a\n--larderkeepGameVerCheck\nb"},  // already there
  };
  for (auto& c : cases) {
    std::string marked = WithVersionMarker(c.recipe);
    EXPECT_EQ(marked, c.want) << c.recipe;
    EXPECT_TRUE(HasVersionMarker(marked)) << c.recipe;
    // Marking a second time must change nothing, or each run would push another marker into the
    // recipe.
    EXPECT_EQ(WithVersionMarker(marked), marked) << c.recipe;
  }
}

TEST(TuningBackup, MadeWhenTheMarkerIsMissing) {
  // With the marker the script may hold edits: a lost copy is not remade from it.
  EXPECT_FALSE(BackupMustBeMade("a\r\n--larderkeepGameVerCheck\r\n"));
  EXPECT_TRUE(BackupMustBeMade("a\r\nb\r\n"));  // the game replaced its scripts
  EXPECT_TRUE(BackupMustBeMade(""));              // first use, no recipe file
}

// ---- Paths ----

TEST(TuningPaths, BuiltFromGameRootAndDataFolder) {
  // 運 is DF 5C: its trail byte is no backslash to strip or to keep.
  EXPECT_EQ(TuningFilePath("D:\\饥荒運"), "D:\\饥荒運\\data\\scripts\\tuning.lua");
  EXPECT_EQ(RecipeFilePath("D:\\饥荒運"), "D:\\饥荒運\\data\\scripts\\recipe.lua");
  // A root that already ends in a backslash must not get a second one.
  EXPECT_EQ(TuningFilePath("D:\\Games\\DS\\"), "D:\\Games\\DS\\data\\scripts\\tuning.lua");
  // An empty root gives an empty path and not \data\scripts\tuning.lua, which would point to the
  // root of the current drive.
  EXPECT_EQ(TuningFilePath(""), "");
  EXPECT_EQ(RecipeFilePath(""), "");
  // Built from the folder that is passed in alone, without the data\scripts part that the game's
  // files have.
  EXPECT_EQ(TuningBackupPath("C:\\Program Files\\Quillfen\\Larderkeep\\"),
            "C:\\Program Files\\Quillfen\\Larderkeep\\Tuning.bak");
  // The last byte of this folder name has the value of a backslash but belongs to a character, so
  // a separator must still be added. A check of the last byte alone would leave it out.
  EXPECT_EQ(TuningBackupPath("E:\\工具運"), "E:\\工具運\\Tuning.bak");
  EXPECT_EQ(TuningBackupPath(""), "");
}

}  // namespace
}  // namespace lk::editor
