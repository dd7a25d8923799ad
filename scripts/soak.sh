#!/usr/bin/env bash
# The long run of the real program: N mixed operations (default 1000) with its handles,
# threads, windows and private memory sampled along the way; fails when any of them
# grows with the operations. Ends with the figures of the first and last sample.
#   scripts/soak.sh [OPERATIONS]
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh
export LK_SOAK_OPS="${1:-1000}"
lk_session "$PWD/build/wineprefix-soak"
log=build/soak.log
rc=0
# The figures line is printed once, last.
"$WINE" build/win/lk_e2e_tests.exe --gtest_filter='SoakE2E.*' </dev/null 2>&1 | tee "$log" | sed -u '/^soak: /d' || rc=$?
grep -a '^soak: ' "$log" | tail -1
[ "$rc" -eq 0 ] && grep -aq '^\[  PASSED  \] 1 test' "$log"
