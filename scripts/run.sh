#!/usr/bin/env bash
# Starts Larderkeep under Wine with a ready-made demo game folder. Uses the display in
# $DISPLAY when there is one; otherwise a private Xvfb, saves a screenshot and prints its path.
# Xvfb and the Wine server of the run are stopped on every way out.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

prefix="$PWD/build/wineprefix-run"
own_x=1
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  LK_USE_DISPLAY=1
  own_x=""
fi
lk_session "$prefix"
bash scripts/demo.sh "$prefix"

"$WINE" "$PWD/build/win/Larderkeep.exe" >/dev/null 2>&1 </dev/null &
app=$!
if ! "$WINE" "$PWD/build/win/fakes/wait_window.exe" LarderkeepMain LarderkeepPathSetup --timeout 30000; then
  echo "Larderkeep showed no window within 30 s" >&2
  exit 1
fi
if [ -n "$own_x" ]; then
  shot="$PWD/build/run-screenshot.png"
  sleep 1  # let the first status poll draw its label
  import -window root "$shot"
  echo "No display: Larderkeep runs on Xvfb $DISPLAY; screenshot saved to $shot"
  if [ -t 0 ]; then
    echo "Press Enter to stop it."
    read -r _ || true
  fi
else
  echo "Larderkeep started on $DISPLAY (Wine prefix $prefix)."
  wait "$app" || true
fi
