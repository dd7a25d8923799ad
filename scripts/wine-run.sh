#!/usr/bin/env bash
# Runs one Windows program (a test binary, a benchmark) under this project's Wine set-up:
#   scripts/wine-run.sh build/win/lk_win_tests.exe --gtest_filter=Settings*
# Uses $DISPLAY when set, else a private Xvfb for the run; the prefix build/wineprefix-dev is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh
own_x=""
if [ -z "${DISPLAY:-}" ]; then lk_xvfb; own_x=1; fi
lk_prefix "${LK_PREFIX:-$PWD/build/wineprefix-dev}"
wineserver64 -p >/dev/null 2>&1 || true
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
rc=0
"$WINE" "$@" || rc=$?
[ -n "$own_x" ] && kill "$LK_XVFB_PID" 2>/dev/null
exit $rc
