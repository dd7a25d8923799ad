#!/usr/bin/env bash
# Starts Larderkeep under Wine with a ready-made demo game folder. Uses the display in
# $DISPLAY when there is one; otherwise a private Xvfb, saves a screenshot and prints its path.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

prefix="$PWD/build/wineprefix-run"
own_x=""
if [ -z "${DISPLAY:-}" ] || ! xdpyinfo >/dev/null 2>&1; then
  lk_xvfb
  own_x=1
fi
lk_prefix "$prefix"
wineserver64 -p >/dev/null 2>&1 || true
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
[ -x scripts/demo.sh ] && bash scripts/demo.sh "$prefix"

"$WINE" "$PWD/build/win/Larderkeep.exe" >/dev/null 2>&1 </dev/null &
app=$!
if [ -n "$own_x" ]; then
  shot="$PWD/build/run-screenshot.png"
  sleep 6
  import -window root "$shot"
  echo "No display: Larderkeep runs on Xvfb $DISPLAY; screenshot saved to $shot"
  if [ -t 0 ]; then
    echo "Press Enter to stop it."
    read -r _ || true
  fi
  "$WINE" taskkill /im Larderkeep.exe /f >/dev/null 2>&1 || kill "$app" 2>/dev/null || true
  WINEPREFIX="$prefix" wineserver64 -k >/dev/null 2>&1 || true
  kill "$LK_XVFB_PID" 2>/dev/null || true
else
  echo "Larderkeep started on $DISPLAY (Wine prefix $prefix)."
  wait "$app" || true
fi
