#!/usr/bin/env bash
# Runs one Windows program (a test binary, a benchmark) under this project's Wine set-up:
#   scripts/wine-run.sh build/win/lk_win_tests.exe --gtest_filter=Settings*
# Uses $DISPLAY when set, else a private Xvfb for the run; the prefix build/wineprefix-dev is kept.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh
[ -n "${DISPLAY:-}" ] && LK_USE_DISPLAY=1
lk_session "${LK_PREFIX:-$PWD/build/wineprefix-dev}"
lk_loopback_servers
rc=0
"$WINE" "$@" || rc=$?
exit $rc
