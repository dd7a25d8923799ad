/*
 * Supplies the editor tests with a tuning text and the answers expected from it. One literal is
 * the source of every variant: the line-end and Tune() forms are made by editing a copy, so a
 * changed value reaches them all. The expected rows are typed by hand against that literal, so a
 * value changed in one place has to be changed in the other. They hold what the boxes display,
 * which differs from the raw script text wherever a display rule rewrites it.
 */
#pragma once
// A tuning script of our own for the editor tests: every key the editor knows, keys
// whose names end in other keys placed first (WEREPIG before PIG, FIREHOUND before
// HOUND ...), a comma-less last entry, values with a leading point, an expression on
// the player's health, a stomach-size comment, Chinese comments and locals of a function
// named like some keys. Written with LF; CrLf() gives the same script with CR LF.
// TuningTuneLf() is the same table in the later layout, built inside function Tune().
#include <string>
#include <vector>

namespace lk::editor::testing {

// Plain creature numbers are 1000 + 10 * the creature's index in kCreatureRows + the key's running
// number, so a wrong answer names the key it came from: 1283 is creature 28 (FIREHOUND), third
// key. A search for PIG_HEALTH that accepted the end of WEREPIG_HEALTH would give 1011 instead of
// 1001, and one that strayed into later() would give 9999. Keep the scheme and the order of the
// keys when adding entries.
inline std::string TuningLf() {
  // The text is three adjacent literals joined by the compiler. The middle one is an ordinary
  // literal because a raw string would keep \xB0 as four characters instead of making one byte of
  // it.
  return R"(-- Synthetic tuning script for the editor tests.
-- 中文注释：数值仅供测试
local seg_time = 30
local total_day_time = seg_time*16
local wilson_health = 150
local wilson_attack = 34
local calories_per_day = 75

TUNING =
{
    WILSON_HEALTH = wilson_health,
    WILSON_HUNGER = 150, --stomach size
    WILSON_SANITY = 200,
    WILSON_ATTACK_PERIOD = .5,
    WILSON_RUN_SPEED = 6,
    UNARMED_DAMAGE = 10,
    RESURRECT_HEALTH = wilson_health * .5,
    -- 下面是生物
    WEREPIG_HEALTH = 1011,
    WEREPIG_DAMAGE = 1012,
    WEREPIG_ATTACK_PERIOD = 1013,
    WEREPIG_RUN_SPEED = 1014,
    PIG_HEALTH = 1001,
    PIG_DAMAGE = 1002,
    PIG_ATTACK_PERIOD = .5,
    PIG_WALK_SPEED = 1004,
    PIG_RUN_SPEED = 1005,
)"
         // B0 50 is one double-byte character: no key starts at its trail byte "P".
         "    -- \xB0"
         "PIG_GUARD_HEALTH = 7 is not a key here\n"
         R"(    PIG_GUARD_HEALTH = 1021,
    PIG_GUARD_DAMAGE = 1022,
    PIG_GUARD_ATTACK_PERIOD = 1023,
    PERD_HEALTH = 1031,
    PERD_WALK_SPEED = 1032,
    PERD_RUN_SPEED = 1033,
    PERD_SPAWNCHANCE = 1034,
    MERM_HEALTH = 1041,
    MERM_DAMAGE = 1042,
    MERM_ATTACK_PERIOD = 1043,
    MERM_WALK_SPEED = 1044,
    MERM_RUN_SPEED = 1045,
    LITTLE_WALRUS_HEALTH = 1061,
    WALRUS_HEALTH = 1051,
    WALRUS_DAMAGE = 1052,
    WALRUS_ATTACK_PERIOD = 1053,
    WALRUS_DART_RANGE = 1054,
    PENGUIN_HEALTH = 1071,
    PENGUIN_DAMAGE = 1072,
    PENGUIN_ATTACK_PERIOD = 1073,
    KNIGHT_HEALTH = 1081,
    KNIGHT_DAMAGE = 1082,
    KNIGHT_ATTACK_PERIOD = 1083,
    KNIGHT_WALK_SPEED = 1084,
    BISHOP_HEALTH = 1091,
    BISHOP_DAMAGE = 1092,
    BISHOP_ATTACK_PERIOD = 1093,
    BISHOP_WALK_SPEED = 1094,
    GHOST_HEALTH = wilson_health * 2,
    GHOST_DAMAGE = 1102,
    GHOST_DMG_PERIOD = 1103,
    GHOST_SPEED = 1104,
    ABIGAIL_HEALTH = 1111,
    ABIGAIL_DAMAGE = 1112,
    ABIGAIL_DMG_PERIOD = 1113,
    ABIGAIL_SPEED = 1114,
    ABIGAIL_DMG_PLAYER_PERCENT = 1115,
    BABYBEEFALO_HEALTH = 1131,
    BEEFALO_HEALTH = 1121,
    BEEFALO_DAMAGE = 1122,
    BEEFALO_CHASE_DIST = 1123, -- chase
    KOALEFANT_HEALTH = 1141,
    KOALEFANT_DAMAGE = 1142,
    SPIDER_HEALTH = 1151,
    SPIDER_DAMAGE = 1152,
    SPIDER_ATTACK_PERIOD = 1153,
    SPIDER_RUN_SPEED = 1154,
    SPIDER_WARRIOR_HEALTH = 1161,
    SPIDER_WARRIOR_DAMAGE = 1162,
    SPIDER_WARRIOR_ATTACK_PERIOD = 1163,
    SPIDER_WARRIOR_RUN_SPEED = 1164,
    SPIDER_WARRIOR_ATTACK_RANGE = 1165,
    LEIF_HEALTH = 1171,
    LEIF_DAMAGE = 1172,
    LEIF_ATTACK_PERIOD = 1173,
    LEIF_PERCENT_CHANCE = 1174,
    DEERCLOPS_HEALTH = 1181,
    DEERCLOPS_DAMAGE = 1182,
    DEERCLOPS_ATTACK_PERIOD = 1183,
	BEE_HEALTH = 1191,
	BEE_DAMAGE = 1192,
	BEE_ATTACK_PERIOD = 1193,
    TENTACLE_HEALTH = 1201,
    TENTACLE_DAMAGE = 1202,
    TENTACLE_ATTACK_PERIOD = 1203,
    TALLBIRD_HEALTH = 1211,
    TALLBIRD_DAMAGE = 1212,
    TALLBIRD_ATTACK_PERIOD = 1213,
    TEENBIRD_HEALTH = 1221,
    TEENBIRD_DAMAGE = 1222,
    TEENBIRD_ATTACK_PERIOD = 1223,
    TEENBIRD_HUNGER = 1224,
    TEENBIRD_STARVE_TIME = 1225,
    TEENBIRD_GROW_TIME = total_day_time*18,
    SMALLBIRD_HEALTH = 1231,
    SMALLBIRD_DAMAGE = 1232,
    SMALLBIRD_ATTACK_PERIOD = 1233,
    SMALLBIRD_HUNGER = 1234,
    SMALLBIRD_STARVE_TIME = 1235,
    SMALLBIRD_GROW_TIME = -1,
    CHESTER_HEALTH = 1241,
    CHESTER_RESPAWN_TIME = total_day_time * 1,
    RABBIT_HEALTH = 1251,
    RABBIT_RUN_SPEED = 1252,
	FROG_HEALTH = 1261,
	FROG_DAMAGE = 1262,
	FROG_ATTACK_PERIOD = 1263,
    FIREHOUND_HEALTH = 1281,
    FIREHOUND_DAMAGE = 1282,
    FIREHOUND_ATTACK_PERIOD = 1283,
    FIREHOUND_SPEED = 1284,
    ICEHOUND_HEALTH = 1291,
    ICEHOUND_DAMAGE = 1292,
    ICEHOUND_ATTACK_PERIOD = 1293,
    ICEHOUND_SPEED = 1294,
    HOUND_HEALTH = 1271,
    HOUND_DAMAGE = 1272,
    HOUND_ATTACK_PERIOD = 1273,
    HOUND_SPEED = 1274,
    MOSQUITO_HEALTH = 1301,
    MOSQUITO_DAMAGE = 1302,
    MOSQUITO_ATTACK_PERIOD = 1303,
    MOSQUITO_WALKSPEED = 1304,
    KRAMPUS_HEALTH = 1311,
    KRAMPUS_DAMAGE = 1312,
    KRAMPUS_ATTACK_PERIOD = 1313,
    KRAMPUS_SPEED = 1314,
    TERRORBEAK_HEALTH = 1321,
    TERRORBEAK_DAMAGE = 1322,
    TERRORBEAK_ATTACK_PERIOD= 1323,
    TERRORBEAK_SPEED = 1324,
    CRAWLINGHORROR_HEALTH = 1331,
    CRAWLINGHORROR_DAMAGE = 1332,
    CRAWLINGHORROR_ATTACK_PERIOD= 1333,
    CRAWLINGHORROR_SPEED = 1334,
    BIRD_HEALTH = 1341,
    SPIDERQUEEN_HEALTH = 1351,
    SPIDERQUEEN_DAMAGE = 1352,
    SPIDERQUEEN_ATTACKPERIOD = 1353,
    SPIDERQUEEN_WALKSPEED = 1354,
    SPIDERQUEEN_GIVEBIRTHPERIOD = 1355
}

-- Locals of a function: the game never reads them as TUNING values.
local function later()
    local PIG_HEALTH = 9999
    local WILSON_SANITY = 9999
    return PIG_HEALTH + WILSON_SANITY
end
)";
}

// The same text with every LF turned into CR LF.
inline std::string CrLf(const std::string& lf) {
  // Expects text with bare LF only: an existing CR LF would become CR CR LF. Going byte by byte
  // cannot split a GBK character, as trail bytes start at 0x40 and LF is 0x0A.
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string TuningCrLf() { return CrLf(TuningLf()); }

// The later layout of the game's script: the table starts empty and is built, with the
// locals it uses, inside function Tune(), which the script then calls.
inline std::string TuningTuneLf() {
  // Both searches below rely on LF line ends, so a CR LF version of this layout has to be made by
  // passing the result to CrLf(), not by starting from TuningCrLf().
  std::string s = TuningLf();
  size_t locals = s.find("local seg_time");
  // Inserted before the first local, so all the locals and the filled table land inside the
  // function. The text then assigns TUNING twice, and the first table is empty: a reader that
  // stops at that one finds no values.
  s.insert(locals, "TUNING = {} -- filled in by Tune()\n\nfunction Tune(overrides)\n    if overrides == nil then\n"
                   "        overrides = {}\n    end\n");
  // Searched after the first insertion, which moves everything behind it. The match is the table's
  // closing brace alone on its line, so no earlier line may consist of a single "}". Adding 3, the
  // length of the pattern, gives the start of the next line.
  size_t close = s.find("\n}\n") + 3;
  // This "end" closes Tune(), which leaves later() and its misleading locals outside the function,
  // after the call.
  s.insert(close, "end\n\nTune()\n");
  return s;
}

// What each creature of the selector shows from TuningLf(), field by field.
struct Shown {
  int box;  // 1..10 = B1..B10, 0 = the special toggle's value box
  // The text as displayed, not as written in the script: .5 shows as 0.5, wilson_health * 2 as
  // 玩家HP*2, and total_day_time * 1 loses its blanks.
  const char* value;
};
struct CreatureRow {
  // Counts from 0, while the editor's columns give 1 to the character page, so creature 0 is
  // column 2.
  int index;
  const char* name;
  // Only boxes that have a key are listed, in rising order with box 0 last. The second row goes
  // from 3 to 5 because WEREPIG has no walk speed.
  std::vector<Shown> fields;
};
// Rows follow the index, not the order of the script, where FIREHOUND and ICEHOUND come before
// HOUND. The box cannot be told from the key's name: MOSQUITO_WALKSPEED belongs to box 5 but
// SPIDERQUEEN_WALKSPEED to box 4. Several rows guard a special case: BIRD must give 1341 although
// three longer names ending in BIRD precede it, the pig guard's health must be 1021 and not the 7
// from the comment, and 1355 has no comma after it. The character page has no row here.
inline const CreatureRow kCreatureRows[] = {
    {0, "猪人", {{1, "1001"}, {2, "1002"}, {3, "0.5"}, {4, "1004"}, {5, "1005"}}},
    {1, "疯猪", {{1, "1011"}, {2, "1012"}, {3, "1013"}, {5, "1014"}}},
    {2, "猪守卫", {{1, "1021"}, {2, "1022"}, {3, "1023"}}},
    {3, "火鸡", {{1, "1031"}, {4, "1032"}, {5, "1033"}, {6, "1034"}}},
    {4, "鱼人", {{1, "1041"}, {2, "1042"}, {3, "1043"}, {4, "1044"}, {5, "1045"}}},
    {5, "海象父", {{1, "1051"}, {2, "1052"}, {3, "1053"}, {0, "1054"}}},
    {6, "海象子", {{1, "1061"}}},
    {7, "企鹅", {{1, "1071"}, {2, "1072"}, {3, "1073"}}},
    {8, "发条骑士", {{1, "1081"}, {2, "1082"}, {3, "1083"}, {4, "1084"}}},
    {9, "发条主教", {{1, "1091"}, {2, "1092"}, {3, "1093"}, {4, "1094"}}},
    {10, "幽灵", {{1, "玩家HP*2"}, {2, "1102"}, {3, "1103"}, {4, "1104"}}},
    {11, "阿比盖尔", {{1, "1111"}, {2, "1112"}, {3, "1113"}, {4, "1114"}, {0, "1115"}}},
    {12, "皮弗娄牛", {{1, "1121"}, {2, "1122"}, {7, "1123"}}},
    {13, "皮弗娄幼牛", {{1, "1131"}}},
    {14, "考拉象", {{1, "1141"}, {2, "1142"}}},
    {15, "蜘蛛", {{1, "1151"}, {2, "1152"}, {3, "1153"}, {5, "1154"}}},
    {16, "跳蛛", {{1, "1161"}, {2, "1162"}, {3, "1163"}, {5, "1164"}, {0, "1165"}}},
    {17, "树精", {{1, "1171"}, {2, "1172"}, {3, "1173"}, {6, "1174"}}},
    {18, "独眼巨鹿", {{1, "1181"}, {2, "1182"}, {3, "1183"}}},
    {19, "蜜蜂", {{1, "1191"}, {2, "1192"}, {3, "1193"}}},
    {20, "触手", {{1, "1201"}, {2, "1202"}, {3, "1203"}}},
    {21, "高鸟 - 大", {{1, "1211"}, {2, "1212"}, {3, "1213"}}},
    {22,
     "高鸟 - 中",
     {{1, "1221"}, {2, "1222"}, {3, "1223"}, {8, "1224"}, {9, "1225"}, {0, "total_day_time*18"}}},
    {23,
     "高鸟 - 小",
     {{1, "1231"}, {2, "1232"}, {3, "1233"}, {8, "1234"}, {9, "1235"}, {0, "-1"}}},
    {24, "切斯特", {{1, "1241"}, {0, "total_day_time*1"}}},
    {25, "兔", {{1, "1251"}, {5, "1252"}}},
    {26, "青蛙", {{1, "1261"}, {2, "1262"}, {3, "1263"}}},
    {27, "猎犬", {{1, "1271"}, {2, "1272"}, {3, "1273"}, {5, "1274"}}},
    {28, "火猎犬", {{1, "1281"}, {2, "1282"}, {3, "1283"}, {5, "1284"}}},
    {29, "冰猎犬", {{1, "1291"}, {2, "1292"}, {3, "1293"}, {5, "1294"}}},
    {30, "蚊子", {{1, "1301"}, {2, "1302"}, {3, "1303"}, {5, "1304"}}},
    {31, "小偷坎普斯", {{1, "1311"}, {2, "1312"}, {3, "1313"}, {5, "1314"}}},
    {32, "梦魇 - 锯缘", {{1, "1321"}, {2, "1322"}, {3, "1323"}, {5, "1324"}}},
    {33, "梦魇 - 爬行", {{1, "1331"}, {2, "1332"}, {3, "1333"}, {5, "1334"}}},
    {34, "鸟", {{1, "1341"}}},
    {35,
     "蜘蛛大王 ( 叫我女王大人!!)",
     {{1, "1351"}, {2, "1352"}, {3, "1353"}, {4, "1354"}, {0, "1355"}}},
};

}  // namespace lk::editor::testing
