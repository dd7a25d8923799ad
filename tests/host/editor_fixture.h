#pragma once
// A tuning script of our own for the editor tests: every key the editor knows, keys
// whose names end in other keys placed first (WEREPIG before PIG, FIREHOUND before
// HOUND ...), a comma-less last entry, values with a leading point, an expression on
// the player's health, a stomach-size comment, Chinese comments and later copies of
// some keys. Written with LF; CrLf() gives the same script with CR LF.
#include <string>

namespace lk::editor::testing {

inline std::string TuningLf() {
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

-- Later copies: only the first occurrence of a key is read and written.
local function later()
    local PIG_HEALTH = 9999
    local WILSON_SANITY = 9999
    return PIG_HEALTH + WILSON_SANITY
end
)";
}

// The same text with every LF turned into CR LF.
inline std::string CrLf(const std::string& lf) {
  std::string out;
  for (char c : lf) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

inline std::string TuningCrLf() { return CrLf(TuningLf()); }

}  // namespace lk::editor::testing
