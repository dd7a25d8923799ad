/*
 * Holds the tables that tie the editor's columns and fields to the exact text of their keys, and
 * the lookups that read them. A column is either kCharacterColumn, served by kCharacterFieldTable,
 * or a creature, whose index in kCreatures is the column minus 2. Fields count from 1 in both
 * cases. Some functions take a column and others a creature index, so the two must not be mixed:
 * creature 5 is column 7. The tables are constant, and a column, index or field out of range gets
 * an empty or neutral answer instead of an access outside them.
 */
#include "editor/core/catalogue.h"

namespace lk::editor {

namespace {
// The ending shared by the keys of nearly every creature. Creatures 32 and 33 carry "= " instead,
// because their attack period keys have no blank before the equals sign; the shorter text ends all
// four of their keys.
constexpr std::string_view kEq = " = ";
}  // namespace

// A row's position is its field number minus 1, so moving a row renumbers the fields for every
// caller. Keys are literal text including "local " and the blanks around the equals sign. If
// kCharacterFields were larger than the number of rows, this would still compile and leave empty
// keys at the end.
const std::array<CharacterField, kCharacterFields> kCharacterFieldTable = {{
    {"local wilson_health = ", "生命值上限:", "MAXHp"},
    {"WILSON_HUNGER = ", "饱腹值上限:", "MAXSto"},
    {"WILSON_SANITY = ", "神智值上限:", "MAXSan"},
    {"local wilson_attack = ", "武器攻击力:", "WeapDamage"},
    {"local calories_per_day = ", "饥饿速度:", "HungerSPD"},
    {"WILSON_ATTACK_PERIOD = ", "攻击间隔:", "AttackDelay"},
    {"WILSON_RUN_SPEED = ", "跑动速度:", "Speed"},
    {"UNARMED_DAMAGE = ", "空手攻击力:", "UnarmedDamege"},
    {"RESURRECT_HEALTH = ", "复活后生命值:", "ResurrectHP"},
}};

// Keys keep their exact spacing: the leading space of " PIG_HEALTH = " is what keeps
// it from matching "WEREPIG_HEALTH = ".
// clang-format off
const std::array<Creature, kCreatureCount> kCreatures = {{
    {"猪人", kEq, 5,  // 0
     {{{" PIG_HEALTH = ", 1}, {" PIG_DAMAGE = ", 2}, {" PIG_ATTACK_PERIOD = ", 3},
       {" PIG_WALK_SPEED = ", 4}, {" PIG_RUN_SPEED = ", 5}}},
     Toggle::None},
    {"疯猪", kEq, 4,  // 1
     {{{"WEREPIG_HEALTH = ", 1}, {"WEREPIG_DAMAGE = ", 2}, {"WEREPIG_ATTACK_PERIOD = ", 3},
       {"WEREPIG_RUN_SPEED = ", 5}}},
     Toggle::None},
    {"猪守卫", kEq, 3,  // 2
     {{{"PIG_GUARD_HEALTH = ", 1}, {"PIG_GUARD_DAMAGE = ", 2}, {"PIG_GUARD_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"火鸡", kEq, 4,  // 3
     {{{"PERD_HEALTH = ", 1}, {"PERD_WALK_SPEED = ", 4}, {"PERD_RUN_SPEED = ", 5},
       {"PERD_SPAWNCHANCE = ", 6}}},
     Toggle::None},
    {"鱼人", kEq, 5,  // 4
     {{{"MERM_HEALTH = ", 1}, {"MERM_DAMAGE = ", 2}, {"MERM_ATTACK_PERIOD = ", 3},
       {"MERM_WALK_SPEED = ", 4}, {"MERM_RUN_SPEED = ", 5}}},
     Toggle::None},
    {"海象父", kEq, 4,  // 5
     {{{" WALRUS_HEALTH = ", 1}, {" WALRUS_DAMAGE = ", 2}, {" WALRUS_ATTACK_PERIOD = ", 3},
       {" WALRUS_DART_RANGE = ", kToggleBox}}},
     Toggle::吹箭},
    {"海象子", kEq, 1,  // 6
     {{{"LITTLE_WALRUS_HEALTH = ", 1}}},
     Toggle::None},
    {"企鹅", kEq, 3,  // 7
     {{{"PENGUIN_HEALTH = ", 1}, {"PENGUIN_DAMAGE = ", 2}, {"PENGUIN_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"发条骑士", kEq, 4,  // 8
     {{{"KNIGHT_HEALTH = ", 1}, {"KNIGHT_DAMAGE = ", 2}, {"KNIGHT_ATTACK_PERIOD = ", 3},
       {"KNIGHT_WALK_SPEED = ", 4}}},
     Toggle::None},
    {"发条主教", kEq, 4,  // 9
     {{{"BISHOP_HEALTH = ", 1}, {"BISHOP_DAMAGE = ", 2}, {"BISHOP_ATTACK_PERIOD = ", 3},
       {"BISHOP_WALK_SPEED = ", 4}}},
     Toggle::None},
    {"幽灵", kEq, 4,  // 10
     {{{"GHOST_HEALTH = ", 1}, {"GHOST_DAMAGE = ", 2}, {"GHOST_DMG_PERIOD = ", 3},
       {"GHOST_SPEED = ", 4}}},
     Toggle::None},
    {"阿比盖尔", kEq, 5,  // 11
     {{{"ABIGAIL_HEALTH = ", 1}, {"ABIGAIL_DAMAGE = ", 2}, {"ABIGAIL_DMG_PERIOD = ", 3},
       {"ABIGAIL_SPEED = ", 4}, {"ABIGAIL_DMG_PLAYER_PERCENT = ", kToggleBox}}},
     Toggle::阿比盖尔},
    {"皮弗娄牛", kEq, 3,  // 12
     {{{" BEEFALO_HEALTH = ", 1}, {" BEEFALO_DAMAGE = ", 2}, {" BEEFALO_CHASE_DIST = ", 7}}},
     Toggle::None},
    {"皮弗娄幼牛", kEq, 1,  // 13
     {{{"BABYBEEFALO_HEALTH = ", 1}}},
     Toggle::None},
    {"考拉象", kEq, 2,  // 14
     {{{"KOALEFANT_HEALTH = ", 1}, {"KOALEFANT_DAMAGE = ", 2}}},
     Toggle::None},
    {"蜘蛛", kEq, 4,  // 15
     {{{"SPIDER_HEALTH = ", 1}, {"SPIDER_DAMAGE = ", 2}, {"SPIDER_ATTACK_PERIOD = ", 3},
       {"SPIDER_RUN_SPEED = ", 5}}},
     Toggle::None},
    {"跳蛛", kEq, 5,  // 16
     {{{"SPIDER_WARRIOR_HEALTH = ", 1}, {"SPIDER_WARRIOR_DAMAGE = ", 2},
       {"SPIDER_WARRIOR_ATTACK_PERIOD = ", 3}, {"SPIDER_WARRIOR_RUN_SPEED = ", 5},
       {"SPIDER_WARRIOR_ATTACK_RANGE = ", kToggleBox}}},
     Toggle::跳蛛},
    {"树精", kEq, 4,  // 17
     {{{"LEIF_HEALTH = ", 1}, {"LEIF_DAMAGE = ", 2}, {"LEIF_ATTACK_PERIOD = ", 3},
       {"LEIF_PERCENT_CHANCE = ", 6}}},
     Toggle::None},
    {"独眼巨鹿", kEq, 3,  // 18
     {{{"DEERCLOPS_HEALTH = ", 1}, {"DEERCLOPS_DAMAGE = ", 2}, {"DEERCLOPS_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"蜜蜂", kEq, 3,  // 19
     {{{"BEE_HEALTH = ", 1}, {"BEE_DAMAGE = ", 2}, {"BEE_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"触手", kEq, 3,  // 20
     {{{"TENTACLE_HEALTH = ", 1}, {"TENTACLE_DAMAGE = ", 2}, {"TENTACLE_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"高鸟 - 大", kEq, 3,  // 21
     {{{"TALLBIRD_HEALTH = ", 1}, {"TALLBIRD_DAMAGE = ", 2}, {"TALLBIRD_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"高鸟 - 中", kEq, 6,  // 22
     {{{"TEENBIRD_HEALTH = ", 1}, {"TEENBIRD_DAMAGE = ", 2}, {"TEENBIRD_ATTACK_PERIOD = ", 3},
       {"TEENBIRD_HUNGER = ", 8}, {"TEENBIRD_STARVE_TIME = ", 9},
       {"TEENBIRD_GROW_TIME = ", kToggleBox}}},
     Toggle::中鸟},
    {"高鸟 - 小", kEq, 6,  // 23
     {{{"SMALLBIRD_HEALTH = ", 1}, {"SMALLBIRD_DAMAGE = ", 2}, {"SMALLBIRD_ATTACK_PERIOD = ", 3},
       {"SMALLBIRD_HUNGER = ", 8}, {"SMALLBIRD_STARVE_TIME = ", 9},
       {"SMALLBIRD_GROW_TIME = ", kToggleBox}}},
     Toggle::中鸟},
    {"切斯特", kEq, 2,  // 24
     {{{"CHESTER_HEALTH = ", 1}, {"CHESTER_RESPAWN_TIME = ", kToggleBox}}},
     Toggle::狗箱},
    {"兔", kEq, 2,  // 25
     {{{"RABBIT_HEALTH = ", 1}, {"RABBIT_RUN_SPEED = ", 5}}},
     Toggle::None},
    {"青蛙", kEq, 3,  // 26
     {{{"FROG_HEALTH = ", 1}, {"FROG_DAMAGE = ", 2}, {"FROG_ATTACK_PERIOD = ", 3}}},
     Toggle::None},
    {"猎犬", kEq, 4,  // 27
     {{{" HOUND_HEALTH = ", 1}, {" HOUND_DAMAGE = ", 2}, {" HOUND_ATTACK_PERIOD = ", 3},
       {" HOUND_SPEED = ", 5}}},
     Toggle::None},
    {"火猎犬", kEq, 4,  // 28
     {{{"FIREHOUND_HEALTH = ", 1}, {"FIREHOUND_DAMAGE = ", 2}, {"FIREHOUND_ATTACK_PERIOD = ", 3},
       {"FIREHOUND_SPEED = ", 5}}},
     Toggle::None},
    {"冰猎犬", kEq, 4,  // 29
     {{{"ICEHOUND_HEALTH = ", 1}, {"ICEHOUND_DAMAGE = ", 2}, {"ICEHOUND_ATTACK_PERIOD = ", 3},
       {"ICEHOUND_SPEED = ", 5}}},
     Toggle::None},
    {"蚊子", kEq, 4,  // 30
     {{{"MOSQUITO_HEALTH = ", 1}, {"MOSQUITO_DAMAGE = ", 2}, {"MOSQUITO_ATTACK_PERIOD = ", 3},
       {"MOSQUITO_WALKSPEED = ", 5}}},
     Toggle::None},
    {"小偷坎普斯", kEq, 4,  // 31
     {{{"KRAMPUS_HEALTH = ", 1}, {"KRAMPUS_DAMAGE = ", 2}, {"KRAMPUS_ATTACK_PERIOD = ", 3},
       {"KRAMPUS_SPEED = ", 5}}},
     Toggle::None},
    {"梦魇 - 锯缘", "= ", 4,  // 32
     {{{"TERRORBEAK_HEALTH = ", 1}, {"TERRORBEAK_DAMAGE = ", 2}, {"TERRORBEAK_ATTACK_PERIOD= ", 3},
       {"TERRORBEAK_SPEED = ", 5}}},
     Toggle::None},
    {"梦魇 - 爬行", "= ", 4,  // 33
     {{{"CRAWLINGHORROR_HEALTH = ", 1}, {"CRAWLINGHORROR_DAMAGE = ", 2},
       {"CRAWLINGHORROR_ATTACK_PERIOD= ", 3}, {"CRAWLINGHORROR_SPEED = ", 5}}},
     Toggle::None},
    {"鸟", kEq, 1,  // 34
     {{{" BIRD_HEALTH = ", 1}}},
     Toggle::None},
    {"蜘蛛大王 ( 叫我女王大人!!)", kEq, 5,  // 35
     {{{"SPIDERQUEEN_HEALTH = ", 1}, {"SPIDERQUEEN_DAMAGE = ", 2},
       {"SPIDERQUEEN_ATTACKPERIOD = ", 3}, {"SPIDERQUEEN_WALKSPEED = ", 4},
       {"SPIDERQUEEN_GIVEBIRTHPERIOD = ", kToggleBox}}},
     Toggle::蜘蛛女王},
}};
// clang-format on

const std::array<std::string_view, kCreatureBoxes> kCreatureBoxLabels = {
    "生命值:",   "攻击力:",   "攻击间隔:",   "步行速度:", "跑动速度:",
    "出现几率:", "追逐距离:", "饱腹值上限:", "饥饿速度:", "DEBUG",
};

namespace {

// Indexed by the numeric value of Toggle, so the order must follow that enum, and a new toggle
// needs its row at the matching place. The first row is blank, for the value 0. Each other row
// pairs a caption with a value kept as text, such as "-1". Two creatures may share one row: 22 and
// 23 both use Toggle::中鸟.
const ToggleInfo kToggles[] = {
    {"", ""},
    {"禁用吹箭", "0"},
    {"不攻击玩家", "0"},
    {"禁用飞扑", "1"},
    {"永不长大", "-1"},
    {"点击背包中的眼骨即复活", "0"},
    {"计划生育", "999999"},
};

bool IsCreatureIndex(int index) { return index >= 0 && index < kCreatureCount; }

}  // namespace

// The character column is tested first, before the column is turned into a creature index. A
// column that belongs to nothing has 0 fields, which callers can use as the test for a valid
// column.
int FieldCount(int column) {
  if (column == kCharacterColumn) return kCharacterFields;
  int index = column - 2;
  // The count comes from the row itself, since creatures fill different numbers of fields: 1 for
  // index 6, 6 for index 22.
  return IsCreatureIndex(index) ? kCreatures[index].fieldCount : 0;
}

std::string_view TuningKey(int column, int field) {
  // This one test covers the column as well: an unknown column has 0 fields, so every field number
  // fails and the table accesses below stay in range.
  if (field < 1 || field > FieldCount(column)) return {};
  if (column == kCharacterColumn) return kCharacterFieldTable[field - 1].key;
  // Column 3 with field 4 reads creature 1, entry 3: "WEREPIG_RUN_SPEED = ". The view points at a
  // string literal, so it stays valid for the whole run.
  return kCreatures[column - 2].fields[field - 1].key;
}

// Column 34 is creature 32 and gives "= ". A column outside the creatures gets " = ", which also
// fits all the keys in kCharacterFieldTable.
std::string_view Separator(int column) {
  int index = column - 2;
  return IsCreatureIndex(index) ? kCreatures[index].separator : kEq;
}

// Takes a creature index, not a column. The box is the place on screen where the field's value
// belongs, and it often differs from the field number: field 4 of creature 1 goes to box 5,
// because that creature has no walking speed. Boxes 1 to 9 follow the order of kCreatureBoxLabels
// counted from 1. The box can't be told from the key's name: GHOST_SPEED uses 4, HOUND_SPEED 5.
// Returns -1 when there is no such field.
int CreatureBox(int index, int field) {
  if (!IsCreatureIndex(index) || field < 1 || field > kCreatures[index].fieldCount) return -1;
  return kCreatures[index].fields[field - 1].box;
}

// There is no range check, so t must be a value that has a row in kToggles. The reference stays
// valid for the whole run.
const ToggleInfo& InfoOf(Toggle t) { return kToggles[static_cast<int>(t)]; }

// Finds the field that a creature's toggle governs by looking for the box kToggleBox: 6 for
// creature 22, 2 for creature 24. The result counts from 1 like other field numbers, which leaves
// 0 free to mean that the creature has no toggle or the index is out of range. If a row had two
// such fields, the first would win.
int ToggleField(int index) {
  if (!IsCreatureIndex(index)) return 0;
  for (int f = 1; f <= kCreatures[index].fieldCount; ++f)
    if (kCreatures[index].fields[f - 1].box == kToggleBox) return f;
  return 0;
}

}  // namespace lk::editor
