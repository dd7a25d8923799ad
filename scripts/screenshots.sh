#!/usr/bin/env bash
# Takes the pictures of docs/ that the README shows (tools/docs_shots.cpp): the program on the
# demo game (scripts/demo.sh) in a fresh Wine prefix on a private Xvfb, so every run draws the
# same windows. The pictures are regenerated, never edited by hand.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

cmake --build build/win --target docs_shots >/dev/null
LK_USE_DISPLAY=""  # always a private display of a known size
lk_session "$PWD/build/wineprefix-shots" fresh
bash scripts/demo.sh "$WINEPREFIX" >/dev/null
"$WINE" build/win/docs_shots.exe "Z:${PWD//\//\\}\\docs" </dev/null
