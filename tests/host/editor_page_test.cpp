// The editor window's decisions: what a creature shows, its marks and tips, the special
// toggles, the preset record.
#include "editor/core/editor_page.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "editor/core/catalogue.h"
#include "editor/core/tuning.h"
#include "editor_fixture.h"

namespace lk::editor {
namespace {

using testing::TuningLf;

// Lists the visible boxes in rising order, which is why the expected lists below must be sorted
// too. Counting starts at 1, so showBox[0] is not looked at.
std::vector<int> ShownBoxes(const CreatureView& v) {
  std::vector<int> out;
  for (int k = 1; k <= kCreatureBoxes; ++k)
    if (v.showBox[k]) out.push_back(k);
  return out;
}

// The last two cases lie just outside the valid indexes 0 to 35: they must give a view with no
// boxes and no toggle.
TEST(CreatureView, ShowsTheBoxesOfItsFieldsAndItsToggle) {
  struct {
    int index;
    std::vector<int> boxes;
    Toggle toggle;
  } cases[] = {
      {5, {1, 2, 3}, Toggle::吹箭},          // 海象父
      {23, {1, 2, 3, 8, 9}, Toggle::中鸟},   // 高鸟 - 小
      {22, {1, 2, 3, 8, 9}, Toggle::中鸟},   // 高鸟 - 中
      {15, {1, 2, 3, 5}, Toggle::None},      // 蜘蛛: run speed in B5
      {16, {1, 2, 3, 5}, Toggle::跳蛛},      // 跳蛛
      {27, {1, 2, 3, 5}, Toggle::None},      // 猎犬
      {12, {1, 2, 7}, Toggle::None},         // 皮弗娄牛
      {3, {1, 4, 5, 6}, Toggle::None},       // 火鸡
      {24, {1}, Toggle::狗箱},               // 切斯特
      {35, {1, 2, 3, 4}, Toggle::蜘蛛女王},  // 蜘蛛大王
      {-1, {}, Toggle::None},
      {36, {}, Toggle::None},
  };
  for (auto& c : cases) {
    CreatureView v = CreatureViewOf(c.index);
    EXPECT_EQ(ShownBoxes(v), c.boxes) << c.index;
    EXPECT_EQ(v.toggle, c.toggle) << c.index;
  }
}

// Each creature falls into one of five groups: a mark of its own (3 and 12), both marks (17), no
// mark (the quiet set), or, for the rest, a mark beside box 3, where the attack period is shown.
TEST(CreatureView, MarksAndTips) {
  const std::string_view period = "*即硬直时间。数字越小攻速越快。";
  // None of these has a field in box 3, so there is no attack period for the tip to explain.
  // Creatures 3 and 12 lack it as well, but have another tip and are caught by the branches before
  // this set is consulted.
  const std::set<int> quiet = {6, 13, 14, 24, 25, 34};
  for (int i = 0; i < kCreatureCount; ++i) {
    SCOPED_TRACE(i);
    CreatureView v = CreatureViewOf(i);
    if (i == 3) {  // 火鸡
      EXPECT_EQ(v.markA.place, MarkPlace::BesideBox);
      EXPECT_EQ(v.markA.box, 6);
      EXPECT_EQ(v.tip1, "*0.5 = 50%几率、1 = 100%几率。以此类推。");
    } else if (i == 12) {  // 皮弗娄牛
      EXPECT_EQ(v.markA.place, MarkPlace::BesideBox);
      EXPECT_EQ(v.markA.box, 7);
      EXPECT_EQ(v.tip1, "*受到玩家攻击后/发情期时、追逐玩家的距离");
    } else if (i == 17) {  // 树精
      EXPECT_EQ(v.markA.place, MarkPlace::Unmoved);
      EXPECT_EQ(v.markB.place, MarkPlace::BesideBox);
      EXPECT_EQ(v.markB.box, 6);
      EXPECT_EQ(v.tip1, period);
      EXPECT_EQ(v.tip3, "*未测试。可能是指每颗刚种下的树成为树精的概率。请按照格式编辑。");
      // This creature is the one that uses the second mark and tip3, so it must not reach the two
      // checks after the branches, which expect both to be unused.
      continue;
    } else if (quiet.count(i)) {
      EXPECT_EQ(v.markA.place, MarkPlace::Hidden);
      EXPECT_EQ(v.tip1, "");
    } else {
      EXPECT_EQ(v.markA.place, MarkPlace::BesideBox);
      EXPECT_EQ(v.markA.box, 3);
      EXPECT_EQ(v.tip1, period);
    }
    EXPECT_EQ(v.markB.place, MarkPlace::OutOfView);
    EXPECT_EQ(v.tip3, "");
  }
}

// The boxes stand in two columns of five: x is 181 for boxes 1 to 5 and 373 for 6 to 10, and y is
// 78 + 32 * ((box - 1) % 5). Box 7 is the second in its column, so y = 78 + 32 = 110.
TEST(CreatureView, MarkPositions) {
  struct {
    int box;
    int x, y;
  } cases[] = {{1, 181, 78}, {3, 181, 142}, {5, 181, 206},
               {6, 373, 78}, {7, 373, 110}, {10, 373, 206}};
  for (auto& c : cases) {
    Point p = MarkPosition(c.box);
    EXPECT_EQ(p.x, c.x) << c.box;
    EXPECT_EQ(p.y, c.y) << c.box;
  }
}

TEST(SpecialToggle, CatalogueOfTheSix) {
  struct {
    Toggle toggle;
    const char* caption;
    const char* checked;
    std::vector<int> creatures;
    // Runs parallel to creatures: keys[n] is the script key of creatures[n]. Only Toggle::中鸟
    // serves two creatures, each with a key of its own.
    std::vector<const char*> keys;
  } cases[] = {
      {Toggle::吹箭, "禁用吹箭", "0", {5}, {" WALRUS_DART_RANGE = "}},
      {Toggle::阿比盖尔, "不攻击玩家", "0", {11}, {"ABIGAIL_DMG_PLAYER_PERCENT = "}},
      {Toggle::跳蛛, "禁用飞扑", "1", {16}, {"SPIDER_WARRIOR_ATTACK_RANGE = "}},
      {Toggle::中鸟,
       "永不长大",
       "-1",
       {22, 23},
       {"TEENBIRD_GROW_TIME = ", "SMALLBIRD_GROW_TIME = "}},
      {Toggle::狗箱, "点击背包中的眼骨即复活", "0", {24}, {"CHESTER_RESPAWN_TIME = "}},
      {Toggle::蜘蛛女王, "计划生育", "999999", {35}, {"SPIDERQUEEN_GIVEBIRTHPERIOD = "}},
  };
  // Gathers the creatures seen in the table so that the second loop can check that the others have
  // no toggle.
  std::set<int> withToggle;
  for (auto& c : cases) {
    EXPECT_EQ(InfoOf(c.toggle).caption, c.caption);
    EXPECT_EQ(InfoOf(c.toggle).checkedText, c.checked);
    for (size_t n = 0; n < c.creatures.size(); ++n) {
      int i = c.creatures[n];
      withToggle.insert(i);
      EXPECT_EQ(kCreatures[i].toggle, c.toggle) << i;
      EXPECT_EQ(TuningKey(ColumnOfCreature(i), ToggleField(i)), c.keys[n]) << i;
      EXPECT_EQ(CreatureBox(i, ToggleField(i)), kToggleBox) << i;
    }
  }
  for (int i = 0; i < kCreatureCount; ++i) {
    if (withToggle.count(i)) continue;
    EXPECT_EQ(kCreatures[i].toggle, Toggle::None) << i;
    // Fields are numbered from 1, which leaves 0 free to mean that the creature has no toggle
    // field.
    EXPECT_EQ(ToggleField(i), 0) << i;
  }
}

// Checked is a comparison of text, not of numbers: -1.0 does not count as -1. Only the *Error*
// text disables the toggle; an empty box leaves it enabled and unchecked.
TEST(SpecialToggle, CheckedAndEnabledFollowTheValueBox) {
  struct {
    Toggle toggle;
    const char* box;
    bool checked;
    bool enabled;
  } cases[] = {
      {Toggle::中鸟, "-1", true, true},        {Toggle::中鸟, "-1.0", false, true},
      {Toggle::中鸟, "0", false, true},        {Toggle::蜘蛛女王, "999999", true, true},
      {Toggle::跳蛛, "1", true, true},         {Toggle::跳蛛, "0", false, true},
      {Toggle::吹箭, "*Error*", false, false}, {Toggle::吹箭, "", false, true},
      {Toggle::None, "", false, true},
  };
  for (auto& c : cases) {
    EXPECT_EQ(ToggleChecked(c.toggle, c.box), c.checked) << c.box;
    EXPECT_EQ(ToggleEnabled(c.box), c.enabled) << c.box;
  }
  // A growth time that already reads -1 shows "永不长大" checked at the load.
  const std::string text = TuningLf();
  EXPECT_TRUE(ToggleChecked(Toggle::中鸟, LoadField(text, ColumnOfCreature(23), 6).text));
  EXPECT_FALSE(ToggleChecked(Toggle::中鸟, LoadField(text, ColumnOfCreature(22), 6).text));
}

// Clearing needs the key in the working text as well as in the backup. Without it in the working
// text the box reads *Error* and the flag stays false, even though the backup has a value. With it
// there the flag is true, whatever the backup holds.
TEST(SpecialToggle, ClearingTakesTheBackupValue) {
  const std::string key = "CHESTER_RESPAWN_TIME = ";
  const std::string with = "T = {\n    CHESTER_RESPAWN_TIME = 0,\n}\n";
  const std::string backup = "T = {\n    CHESTER_RESPAWN_TIME = total_day_time * 1,\n}\n";
  struct {
    const char* name;
    std::string working, backup;
    BoxContent box;
    bool fromBackup;
  } cases[] = {
      // Plain rule: spaces stay.
      {"in both", with, backup, {"total_day_time * 1", true}, true},
      {"not in the working text", "T = {}\n", backup, {"*Error*", false}, false},
      {"not in the backup", with, "T = {}\n", {"*Error*", false}, true},
      {"empty in the backup", with, "    CHESTER_RESPAWN_TIME = ,\n", {"", false}, true},
      {"leading point", with, "    CHESTER_RESPAWN_TIME = .25,\n", {"0.25", true}, true},
  };
  for (auto& c : cases) {
    ToggleClear t = ClearToggle(c.working, c.backup, key);
    EXPECT_EQ(t.box, c.box) << c.name;
    EXPECT_EQ(t.workingTextIsBackup, c.fromBackup) << c.name;
  }
}

// Check "禁用吹箭", write the page, clear it again, write again: the dart range goes to
// 0 and then back to the backup's value, and nothing else moves.
TEST(SpecialToggle, WalrusDartRangeRoundTrip) {
  const std::string backup = TuningLf();
  // The toggle's field is the walrus's fourth, after health, damage and attack period, so its text
  // is at boxes[3].
  const int walrus = 5, column = ColumnOfCreature(walrus), field = ToggleField(walrus);
  auto boxesOf = [&](const std::string& text) {
    std::vector<std::string> boxes;
    for (const BoxContent& b : LoadColumn(text, column)) boxes.push_back(b.text);
    return boxes;
  };
  std::vector<std::string> boxes = boxesOf(backup);
  // Stops here if the index is off, since the later steps would otherwise overwrite some other
  // field.
  ASSERT_EQ(boxes[field - 1], "1054");
  boxes[field - 1] = std::string(InfoOf(Toggle::吹箭).checkedText);
  TuningWrite checked = WritePage(backup, column, boxes);
  ASSERT_TRUE(checked.ok);
  EXPECT_EQ(LoadField(checked.text, column, field).text, "0");
  EXPECT_NE(checked.text.find("    WALRUS_DART_RANGE = 0,\n"), std::string::npos);

  ToggleClear cleared = ClearToggle(checked.text, backup, TuningKey(column, field));
  EXPECT_TRUE(cleared.workingTextIsBackup);
  EXPECT_FALSE(ToggleChecked(Toggle::吹箭, cleared.box.text));
  // The boxes are read again from the written text, so only the cleared value differs from what
  // the script now holds.
  boxes = boxesOf(checked.text);
  boxes[field - 1] = cleared.box.text;
  TuningWrite back = WritePage(checked.text, column, boxes);
  // The whole text can be compared because this creature's values are plain numbers, which are
  // shown exactly as written. A creature with a value such as .5 would come back as 0.5 and
  // differ.
  EXPECT_EQ(back.text, backup);
}

// The box is compared as text with the value as the page shows it. The file's .5 is shown as 0.5,
// so typing 0.5 removes the record while typing .5 writes one, although both are the same number.
// An emptied box also counts as a difference.
TEST(PresetRecord, HoldsTheFieldsThatDifferFromTheFile) {
  const std::string text = TuningLf();
  struct {
    int field;
    const char* box;
    const char* key;
    PresetAction action;
  } cases[] = {
      {1, "200", "MAXHp", PresetAction::Write},
      {1, "150", "MAXHp", PresetAction::Remove},   // the file's value back
      {2, "150", "MAXSto", PresetAction::Remove},  // without ", --stomach size"
      {2, "", "MAXSto", PresetAction::Write},
      {3, "250", "MAXSan", PresetAction::Write},
      {4, "34", "WeapDamage", PresetAction::Remove},
      {5, "80", "HungerSPD", PresetAction::Write},
      {6, "0.5", "AttackDelay", PresetAction::Remove},  // the file says .5
      {6, ".5", "AttackDelay", PresetAction::Write},
      {7, "8", "Speed", PresetAction::Write},
      {8, "10", "UnarmedDamege", PresetAction::Remove},
      {9, "wilson_health * .5", "ResurrectHP", PresetAction::Remove},
  };
  for (auto& c : cases) {
    PresetUpdate u = PresetUpdateFor(text, c.field, c.box);
    EXPECT_EQ(u.key, c.key) << c.field << " " << c.box;
    EXPECT_EQ(u.action, c.action) << c.field << " " << c.box;
  }
  // A field the file lacks, or holds empty, is never recorded.
  EXPECT_EQ(PresetUpdateFor("", 1, "200").action, PresetAction::Remove);
  EXPECT_EQ(PresetUpdateFor("WILSON_SANITY = ,\n", 3, "200").action, PresetAction::Remove);
}

TEST(PageCheck, NumbersOrWhatTheLoadPutThere) {
  struct {
    const char* box;
    // What the box showed after the load. Text that is not a number may be written only if it
    // still equals this.
    const char* loaded;
    bool writable;
  } cases[] = {
      {"300", "1001", true},
      {"-0.5", "", true},
      {"", "1001", true},         // skipped by the write
      {"*Error*", "", true},      // skipped by the write
      {"wilson_health * .5", "wilson_health * .5", true},  // the game's own, unchanged
      {"玩家HP*2", "玩家HP*2", true},
      {"玩家HP*3", "玩家HP*2", false},
      {"wilson_health * .6", "wilson_health * .5", false},
      {"abc", "", false},
      {"abc", "1001", false},
      {"1 -- x", "1", false},
      {",5", ".5", false},
      {"1\r\n2", "1", false},
  };
  for (auto& c : cases) EXPECT_EQ(BoxWritable(c.box, c.loaded), c.writable) << c.box;

  // The result is a zero-based position, so 1 means the second box, and the first bad box wins
  // over later ones. -1 means that every box may be written.
  EXPECT_EQ(FirstUnwritable({"150", "abc", "x"}, {"150", "150", "150"}), 1);
  // Without recorded load values, numbers and empty boxes still pass, because neither needs a
  // comparison.
  EXPECT_EQ(FirstUnwritable({"150", "", "7"}, {}), -1);
  EXPECT_EQ(FirstUnwritable({"150", "total_day_time*18"}, {"1"}), 1);  // no load recorded

  // Everything a load shows from the game's script goes back without a question; only
  // its expressions depend on being unchanged.
  const std::string text = TuningLf();
  for (int column = 1; column <= kColumns; ++column) {
    std::vector<std::string> shown;
    for (const BoxContent& b : LoadColumn(text, column)) shown.push_back(b.text);
    EXPECT_EQ(FirstUnwritable(shown, shown), -1) << column;
    for (const std::string& v : shown) {
      // The first keeps its spaces because it comes from the character page; the other three come
      // from creature pages, whose display rule takes the spaces out.
      bool expression = v == "wilson_health * .5" || v == "玩家HP*2" || v == "total_day_time*18" ||
                        v == "total_day_time*1";
      EXPECT_EQ(IsLuaNumber(v), !expression) << v;
    }
  }
}

// A creature's caption follows the box and not the field number: field 4 is the spawn chance for
// creature 3, in box 6, but the toggle's caption for creature 5. Fields past the last one and
// column 0 give an empty caption.
TEST(PageCheck, FieldsAreNamedByTheirCaptions) {
  struct {
    int column;
    int field;
    const char* caption;
  } cases[] = {
      {kCharacterColumn, 1, "生命值上限"},
      {kCharacterColumn, 9, "复活后生命值"},
      {ColumnOfCreature(0), 1, "生命值"},        // 猪人, B1
      {ColumnOfCreature(0), 5, "跑动速度"},      // B5
      {ColumnOfCreature(3), 4, "出现几率"},      // 火鸡, B6
      {ColumnOfCreature(22), 4, "饱腹值上限"},   // 高鸟 - 中, B8
      {ColumnOfCreature(5), 4, "禁用吹箭"},      // the toggle's value box
      {ColumnOfCreature(35), 5, "计划生育"},
      {kCharacterColumn, 10, ""},
      {ColumnOfCreature(6), 2, ""},
      {0, 1, ""},
  };
  for (auto& c : cases) EXPECT_EQ(FieldCaption(c.column, c.field), c.caption) << c.column << " " << c.field;
  EXPECT_EQ(BadValueText("生命值上限"), "写入失败，“生命值上限”只能填写数字。\r\n游戏数据文件未被修改。");
}

// The printed number is the index plus one, and the field count includes the toggle's field: the
// last creature has four boxes and a toggle, hence 5.
TEST(DebugDump, LineOfOneEntry) {
  EXPECT_EQ(DumpLine(1, kCreatures[0].name, kCreatures[0].fieldCount), "1 - 猪人 : 5\r\n");
  EXPECT_EQ(DumpLine(36, kCreatures[35].name, kCreatures[35].fieldCount),
            "36 - 蜘蛛大王 ( 叫我女王大人!!) : 5\r\n");
}

}  // namespace
}  // namespace lk::editor
