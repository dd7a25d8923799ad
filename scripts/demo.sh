#!/usr/bin/env bash
# scripts/demo.sh <wineprefix>
# Prepares a demo inside the given Wine prefix so every feature can be tried at once:
#   C:\Games\DontStarve          game root: bin\dontstarve_steam.exe (the stand-in game),
#                                data\scripts\{main,gamelogic,tuning,recipe}.lua (small
#                                synthetic scripts of our own, shaped like the game's), mods\
#   Documents\Klei\DoNotStarve\save   a save folder with a few files and a sub-folder
# and stores the demo game root (GamePath) and edition (GameVersion "11+") in the program's
# settings, each only when no value is stored yet. Scripts and saves that exist already are
# left alone, so patches and restores made in an earlier run survive. The files come from
# tools/demo_game.py, which the host tests also check against the editor and the patches.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

prefix=${1:?usage: scripts/demo.sh <wineprefix>}
drive="$prefix/drive_c"
[ -d "$drive" ] || { echo "demo: $prefix is no Wine prefix" >&2; exit 1; }
fake=build/win/fakes/dontstarve_steam.exe
[ -f "$fake" ] || { echo "demo: $fake is missing; run make build first" >&2; exit 1; }
export WINEPREFIX="$prefix"

game="$drive/Games/DontStarve"
mkdir -p "$game/bin" "$game/data/scripts" "$game/mods"
# Replaced through a new file: a copy still running from an earlier demo keeps its image.
cp "$fake" "$game/bin/.dontstarve_steam.exe.new"
mv -f "$game/bin/.dontstarve_steam.exe.new" "$game/bin/dontstarve_steam.exe"

# Documents of a fresh prefix is a link to the Unix home folder; the demo stays inside the
# prefix, so the link becomes a folder of its own.
user="${USER:-$(id -un)}"
docs="$drive/users/$user/Documents"
if [ -L "$docs" ]; then
  rm "$docs"
fi
mkdir -p "$docs"

python3 tools/demo_game.py scripts "$game/data/scripts"
python3 tools/demo_game.py save "$docs/Klei/DoNotStarve/save"

# Settings: GamePath and GameVersion, each only when none is stored. The settings file is
# config.ini in the data folder, or in the folder its iniPath names.
data="$drive/Program Files/Quillfen/Larderkeep"
mkdir -p "$data"
python3 tools/demo_game.py settings "$data/config.ini"
echo "Demo game in C:\\Games\\DontStarve, demo saves in Documents\\Klei\\DoNotStarve\\save."
