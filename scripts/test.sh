#!/usr/bin/env bash
# Runs every test: the native core tests, then the Windows and end-to-end tests under
# Wine on a private Xvfb display with one fresh Wine prefix for the whole run. The tests
# must stay inside their prefix and build/: a run that changed anything visible in the
# home folder fails.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

stamp="$PWD/build/.test-started"
touch "$stamp"
home_changes() {
  local home="${HOME:-$(getent passwd "$(id -u)" | cut -d: -f6)}"
  find "$home" -mindepth 1 -maxdepth 3 -not -path "$home/.*" -newer "$stamp" 2>/dev/null || true
}

ctest --test-dir build/host --output-on-failure
# Every fuzz target briefly (the same inputs each run), so they keep building and running.
LK_FUZZ_RUNS=3000 bash scripts/fuzz.sh

# The release zip as a player gets it: its files, the guide's encoding, the licences.
/usr/bin/python3 scripts/check_dist.py "$(bash scripts/dist.sh)"

lk_session "$PWD/build/wineprefix-test" fresh
# First on a Western Windows (code page 1252): settings, paths and captions must keep
# their GBK bytes whatever the system's code page.
LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LK_EXPECT_ACP=1252 "$WINE" build/win/lk_win_tests.exe \
  --gtest_filter='Settings*:Location*:MainWindow*:Restart*:TextConv*:GameControlTest.RunWrites*:GameControlTest.GameRootLonger*' </dev/null

lk_loopback_servers
# A failing test runs once more: Wine now and then fails to start a process at all (the
# test then ends in 0.01 s with no output). A real fault fails both runs.
# The display-scaling run sets the prefix's DPI itself: it runs alone below.
ctest --test-dir build/win --output-on-failure --timeout 900 --repeat until-pass:2 -E '^e2e\.DpiE2E\.'

# Display scaling: every window of the program opened at 96, 144 (150 %) and 192 (200 %)
# DPI. The test sets LogPixels of the prefix and puts it back; it is put back here too,
# whatever became of the run, so nothing after it runs scaled.
lk_dpi_run() {
  local rc=0
  "$WINE" build/win/lk_e2e_tests.exe --gtest_filter='DpiE2E.*' </dev/null || rc=$?
  "$WINE" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  return $rc
}
# Once more on a failure, for Wine's rare failed process start (as ctest does above).
lk_dpi_run || lk_dpi_run

changed=$(home_changes)
if [ -n "$changed" ]; then
  echo "The tests changed the home folder, outside their prefix:" >&2
  echo "$changed" >&2
  exit 1
fi
