#!/usr/bin/env python3
"""The demo game of `make run` and `make screenshots`: a synthetic Don't Starve of our own.

  demo_game.py scripts FOLDER   data\\scripts: main.lua, gamelogic.lua, tuning.lua, recipe.lua
  demo_game.py save FOLDER      a save folder with a few files and a sub-folder (unless
                                there is one)
  demo_game.py settings INI     GamePath and GameVersion in config.ini (or where its
                                iniPath points), each only when none is stored

Scripts that exist already are left alone, so patches made in an earlier run survive. The
host tests write the same scripts and check that the program can edit and patch them
(tests/host/demo_game_test.cpp).
"""
import base64
import os
import struct
import subprocess
import sys
import zlib

SCRIPTS = []  # (name, text with LF line ends, the line ends the file gets)

# Lua as the game writes it: LF line ends, TAB indents.
SCRIPTS.append(("main.lua", """\
-- Demo game: start-up script (synthetic stand-in for trying Larderkeep).
package.path = "scripts\\\\?.lua;" .. package.path

require("class")
require("util")
require("tuning")
require("recipe")
require("gamelogic")

DEMO_VERSION = "demo-1"

local function LoadFonts()
\tfor _, font in ipairs({"talkingfont", "buttonfont", "titlefont"}) do
\t\tTheSim:LoadFont("fonts/" .. font .. ".zip", font)
\tend
end

local function OnKeyUp(key)
\tif key == KEY_ESCAPE and TheFrontEnd ~= nil then
\t\tTheFrontEnd:OnPause()
\tend
end

function Start()
\tLoadFonts()
\tTheInput:AddKeyUpHandler(KEY_ESCAPE, function() OnKeyUp(KEY_ESCAPE) end)
\tStartNextInstance({reset_action = RESET_ACTION.LOAD_FRONTEND})
end
""", "\n"))

SCRIPTS.append(("gamelogic.lua", """\
-- Demo game: what happens when a world starts and when the player dies (synthetic).
require("saveindex")

local function ShowDeathScreen(inst)
\tTheFrontEnd:PushScreen(DeathScreen(inst.components.age:GetAgeInDays()))
end

local function OnPlayerDeath(inst, data)
\tinst.components.health:SetInvincible(true)
\tSetPause(false)
\tif SaveGameIndex:GetCurrentMode() == "survival" then
\t\tSaveGameIndex:EraseCurrent(function() ShowDeathScreen(inst) end)
\telse
\t\tShowDeathScreen(inst)
\tend
end

function StartWorld(savedata)
\tlocal player = SpawnPrefab(savedata.playerinfo and savedata.playerinfo.prefab or "wilson")
\tplayer:ListenForEvent("death", OnPlayerDeath)
\treturn player
end
""", "\n"))

# The balance file: CR LF line ends; every value on its own line after " = ".
creatures = [
    ("PIG", [("HEALTH", "220"), ("DAMAGE", "30"), ("ATTACK_PERIOD", "3"), ("WALK_SPEED", "3"), ("RUN_SPEED", "5")]),
    ("WEREPIG", [("HEALTH", "330"), ("DAMAGE", "45"), ("ATTACK_PERIOD", "2"), ("RUN_SPEED", "7")]),
    ("PIG_GUARD", [("HEALTH", "280"), ("DAMAGE", "30"), ("ATTACK_PERIOD", "1.5")]),
    ("PERD", [("HEALTH", "40"), ("WALK_SPEED", "3"), ("RUN_SPEED", "8"), ("SPAWNCHANCE", ".2")]),
    ("MERM", [("HEALTH", "220"), ("DAMAGE", "25"), ("ATTACK_PERIOD", "3"), ("WALK_SPEED", "3"), ("RUN_SPEED", "8")]),
    ("WALRUS", [("HEALTH", "140"), ("DAMAGE", "30"), ("ATTACK_PERIOD", "3"), ("DART_RANGE", "12")]),
    ("LITTLE_WALRUS", [("HEALTH", "90")]),
    ("PENGUIN", [("HEALTH", "140"), ("DAMAGE", "30"), ("ATTACK_PERIOD", "3")]),
    ("KNIGHT", [("HEALTH", "280"), ("DAMAGE", "40"), ("ATTACK_PERIOD", "2"), ("WALK_SPEED", "5")]),
    ("BISHOP", [("HEALTH", "280"), ("DAMAGE", "35"), ("ATTACK_PERIOD", "4"), ("WALK_SPEED", "2")]),
    ("GHOST", [("HEALTH", "180"), ("DAMAGE", "5"), ("DMG_PERIOD", "1"), ("SPEED", "2")]),
    ("ABIGAIL", [("HEALTH", "wilson_health*4"), ("DAMAGE", "12"), ("DMG_PERIOD", "1"), ("SPEED", "5"), ("DMG_PLAYER_PERCENT", ".3")]),
    ("BEEFALO", [("HEALTH", "480"), ("DAMAGE", "30"), ("CHASE_DIST", "25")]),
    ("BABYBEEFALO", [("HEALTH", "280")]),
    ("KOALEFANT", [("HEALTH", "480"), ("DAMAGE", "45")]),
    ("SPIDER", [("HEALTH", "90"), ("DAMAGE", "15"), ("ATTACK_PERIOD", "3"), ("RUN_SPEED", "5")]),
    ("SPIDER_WARRIOR", [("HEALTH", "180"), ("DAMAGE", "18"), ("ATTACK_PERIOD", "4"), ("RUN_SPEED", "4"), ("ATTACK_RANGE", "6")]),
    ("LEIF", [("HEALTH", "1800"), ("DAMAGE", "140"), ("ATTACK_PERIOD", "3"), ("PERCENT_CHANCE", "1/80")]),
    ("DEERCLOPS", [("HEALTH", "2500"), ("DAMAGE", "100"), ("ATTACK_PERIOD", "4")]),
    ("BEE", [("HEALTH", "90"), ("DAMAGE", "8"), ("ATTACK_PERIOD", "2")]),
    ("TENTACLE", [("HEALTH", "450"), ("DAMAGE", "30"), ("ATTACK_PERIOD", "2")]),
    ("TALLBIRD", [("HEALTH", "360"), ("DAMAGE", "45"), ("ATTACK_PERIOD", "2")]),
    ("TEENBIRD", [("HEALTH", "280"), ("DAMAGE", "35"), ("ATTACK_PERIOD", "2"), ("HUNGER", "50"), ("STARVE_TIME", "total_day_time * 2"), ("GROW_TIME", "total_day_time * 15")]),
    ("SMALLBIRD", [("HEALTH", "40"), ("DAMAGE", "8"), ("ATTACK_PERIOD", "1"), ("HUNGER", "30"), ("STARVE_TIME", "total_day_time * 2"), ("GROW_TIME", "total_day_time * 8")]),
    ("CHESTER", [("HEALTH", "420"), ("RESPAWN_TIME", "total_day_time * 1")]),
    ("RABBIT", [("HEALTH", "30"), ("RUN_SPEED", "6")]),
    ("FROG", [("HEALTH", "90"), ("DAMAGE", "12"), ("ATTACK_PERIOD", "1")]),
    ("HOUND", [("HEALTH", "140"), ("DAMAGE", "18"), ("ATTACK_PERIOD", "2"), ("SPEED", "9")]),
    ("FIREHOUND", [("HEALTH", "90"), ("DAMAGE", "28"), ("ATTACK_PERIOD", "2"), ("SPEED", "9")]),
    ("ICEHOUND", [("HEALTH", "90"), ("DAMAGE", "28"), ("ATTACK_PERIOD", "2"), ("SPEED", "9")]),
    ("MOSQUITO", [("HEALTH", "30"), ("DAMAGE", "4"), ("ATTACK_PERIOD", "6"), ("WALKSPEED", "7")]),
    ("KRAMPUS", [("HEALTH", "280"), ("DAMAGE", "45"), ("ATTACK_PERIOD", "1.5"), ("SPEED", "6")]),
    ("TERRORBEAK", [("HEALTH", "380"), ("DAMAGE", "45"), ("ATTACK_PERIOD", "1.5"), ("SPEED", "6")]),
    ("CRAWLINGHORROR", [("HEALTH", "280"), ("DAMAGE", "18"), ("ATTACK_PERIOD", "2.5"), ("SPEED", "3")]),
    ("BIRD", [("HEALTH", "20")]),
    ("SPIDERQUEEN", [("HEALTH", "2200"), ("DAMAGE", "70"), ("ATTACKPERIOD", "3"), ("WALKSPEED", "1.5"), ("GIVEBIRTHPERIOD", "18")]),
]
lines = [
    "-- Demo game: balance numbers (synthetic values for trying Larderkeep).",
    "TUNING = {}",
    "",
    "function Tune(overrides)",
    "    if overrides == nil then",
    "        overrides = {}",
    "    end",
    "",
    "    local seg_time = 30",
    "    local total_day_time = seg_time * 16",
    "    local wilson_attack = 30",
    "    local wilson_health = 120",
    "    local calories_per_day = 70",
    "",
    "    TUNING =",
    "    {",
    "        WILSON_HEALTH = wilson_health,",
    "        WILSON_HUNGER = 160, --stomach size",
    "        WILSON_SANITY = 180,",
    "        WILSON_ATTACK_PERIOD = .4,",
    "        WILSON_RUN_SPEED = 6,",
    "        WILSON_HUNGER_RATE = calories_per_day / total_day_time,",
    "        UNARMED_DAMAGE = 12,",
    "        RESURRECT_HEALTH = 40,",
    "        SPEAR_DAMAGE = wilson_attack,",
    "",
]
for name, fields in creatures:
    for field, value in fields:
        # Two attack periods are written without the blank before "=", as in the game.
        sep = "= " if name in ("TERRORBEAK", "CRAWLINGHORROR") and field == "ATTACK_PERIOD" else " = "
        lines.append("        %s_%s%s%s," % (name, field, sep, value))
    lines.append("")
lines += [
    "        DAY_SEGS = 10,",
    "        TOTAL_DAY_TIME = total_day_time,",
    "    }",
    "",
    "    for k, v in pairs(overrides) do",
    "        TUNING[k] = v",
    "    end",
    "end",
    "",
    "Tune()",
    "",
]
SCRIPTS.append(("tuning.lua", "\n".join(lines), "\r\n"))

SCRIPTS.append(("recipe.lua", """\
require "class"
-- Demo game: recipes (synthetic)

Recipe = Class(function(self, name, ingredients, tab, level)
    self.name = name
    self.ingredients = ingredients
    self.tab = tab
    self.level = level or 0
    AllRecipes[name] = self
end)

AllRecipes = {}

Recipe("torch", {Ingredient("cutgrass", 2), Ingredient("twigs", 2)}, RECIPETABS.LIGHT)
Recipe("axe", {Ingredient("twigs", 1), Ingredient("flint", 1)}, RECIPETABS.TOOLS)
Recipe("spear", {Ingredient("twigs", 2), Ingredient("rope", 1), Ingredient("flint", 1)}, RECIPETABS.WAR)
""", "\r\n"))


def put(path, text, eol):
    if os.path.exists(path):
        return
    data = text.replace("\n", eol).encode("ascii")
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def write_scripts(scripts):
    os.makedirs(scripts, exist_ok=True)
    for name, text, eol in SCRIPTS:
        put(os.path.join(scripts, name), text, eol)


# A save folder in the game's own format: every file a persistent string ("KLEI     1",
# then " " and the text, or "D" and base64 of a 16-byte header and zlib data), holding a
# Lua table. Slot 1 plays survival on day 12, slot 2 is in the caves on day 30.
def persistent(text, compressed):
    raw = text.encode("ascii")
    if not compressed:
        return b"KLEI     1 " + raw
    packed = zlib.compress(raw)
    header = struct.pack("<4I", 1, 16, len(raw), len(packed))
    return b"KLEI     1D" + base64.b64encode(header + packed)


def world(day, prefab):
    # One long line, as the game writes it; the clock counts the days gone by.
    ents = ",".join('{x=%d,z=%d}' % (i * 7 % 300, i * 13 % 300) for i in range(400))
    return ('return {ents={evergreen={%s}},map={height=300,persistdata={clock={numcycles=%d,'
            'phase="day",timeinphase=0.25},seasons={season="summer"}},width=300},'
            'playerinfo={prefab="%s",x=12.5,z=-3}}' % (ents, day - 1, prefab))


SAVEINDEX = """return {
  slots={
    {
      character="wilson",
      current_mode="survival",
      dlc={  },
      mods={  },
      modes={ survival={ day=12, file="survival_1", files={ "survival_1" }, world=1 } },
      resurrectors={  },
      save_id="demo1"
    },
    {
      character="willow",
      current_mode="cave",
      dlc={  },
      mods={  },
      modes={
        cave={ current_cave=1, current_level=1, day=30, file="cave_1_1_2", files={ "cave_1_1_2" }, num_caves=1, world=1 },
        survival={ day=29, file="survival_2", files={ "survival_2" }, world=1 }
      },
      resurrectors={  },
      save_id="demo2"
    },
    { modes={ survival={  } } },
    { modes={ survival={  } } }
  }
}"""

SAVE_FILES = {
    "saveindex": persistent(SAVEINDEX, False),
    "survival_1": persistent(world(12, "wilson"), True),
    "survival_2": persistent(world(29, "willow"), True),
    "cave_1_1_2": persistent(world(30, "willow"), True),
    "profile": persistent('{"version":1,"characters":{"wilson":true}}', True),
    "morgue": persistent('[{"days_survived":4,"killed_by":"spider","character":"wendy"}]', True),
    os.path.join("session", "world_1", "snapshot"): b"return { day = 12, segment = 5 }\n",
}


def write_save(save):
    if os.path.isdir(save):
        return
    os.makedirs(os.path.join(save, "session", "world_1"))
    for name, data in SAVE_FILES.items():
        with open(os.path.join(save, name), "wb") as f:
            f.write(data)


def read(path):
    try:
        with open(path, "rb") as f:
            return f.read().decode("latin-1")
    except OSError:
        return ""

def lookup(text, key):
    """Value of key in [Config] the way the profile functions read it; None when absent."""
    section = None
    for line in text.splitlines():
        s = line.strip()
        if s.startswith("["):
            section = s[1:s.find("]")].strip().lower() if "]" in s else None
            continue
        if section == "config" and "=" in s:
            k, v = s.split("=", 1)
            if k.strip().lower() == key.lower():
                return v.strip()
    return None

def store_missing(path, pairs):
    text = read(path)
    missing = [(k, v) for k, v in pairs if not lookup(text, k)]
    if not missing:
        return
    lines = text.split("\r\n") if text else []
    if lines and lines[-1] == "":
        lines.pop()
    # Drop empty entries of those keys, then put the values at the end of [Config].
    out, section, end = [], None, None
    for line in lines:
        s = line.strip()
        if s.startswith("["):
            section = s[1:s.find("]")].strip().lower() if "]" in s else None
            out.append(line)
            continue
        if section == "config" and "=" in s and s.split("=", 1)[0].strip().lower() in [k.lower() for k, _ in missing]:
            continue
        out.append(line)
        if section == "config" and s:
            end = len(out)
    if end is None:
        header = [i for i, l in enumerate(out) if l.strip().lower() == "[config]"]
        if header:
            end = header[0] + 1
        else:
            out.append("[Config]")
            end = len(out)
    out[end:end] = ["%s=%s" % (k, v) for k, v in missing]
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path + ".tmp", "wb") as f:
        f.write(("\r\n".join(out) + "\r\n").encode("latin-1"))
    os.replace(path + ".tmp", path)


def write_settings(default):
    target = default
    redirect = lookup(read(default), "iniPath")
    if redirect:
        wine = os.environ.get("WINE", "wine")
        try:
            unix = subprocess.run([wine, "winepath", "-u", redirect], capture_output=True, text=True,
                                  timeout=60).stdout.strip()
            if unix:
                target = os.path.join(unix, "config.ini")
        except Exception:
            pass
    store_missing(target, [("GamePath", "C:\\Games\\DontStarve"), ("GameVersion", "11+")])


def main(argv):
    commands = {"scripts": write_scripts, "save": write_save, "settings": write_settings}
    if len(argv) != 3 or argv[1] not in commands:
        print(__doc__, file=sys.stderr)
        return 2
    commands[argv[1]](argv[2])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
