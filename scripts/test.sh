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
# Wine now and then fails to start a process at all: the test then ends at once with no
# output. Only such a test runs once more; any other failure fails the run.
# The display-scaling run sets the prefix's DPI itself: it runs alone below.
junit="$PWD/build/win/ctest-results.xml"
rm -f "$junit"
if ! ctest --test-dir build/win --output-on-failure --timeout 900 --output-junit "$junit" -E '^e2e\.DpiE2E\.'; then
  again=$(/usr/bin/python3 scripts/failed_starts.py "$junit")
  [ -n "$again" ] || { echo "ctest failed without a failed test in its report" >&2; exit 1; }
  echo "Wine did not start these tests; they run once more: $again"
  ctest --test-dir build/win --output-on-failure --timeout 900 -R "$again"
fi

# Display scaling: every window of the program opened at 96, 144 (150 %) and 192 (200 %)
# DPI. The test sets LogPixels of the prefix and puts it back; it is put back here too,
# whatever became of the run, so nothing after it runs scaled.
dpi_log="$PWD/build/win/dpi-run.log"
lk_dpi_run() {
  local rc=0 started
  started=$(date +%s%N)
  "$WINE" build/win/lk_e2e_tests.exe --gtest_filter='DpiE2E.*' </dev/null 2>&1 | tee "$dpi_log" || rc=$?
  dpi_ms=$(( ($(date +%s%N) - started) / 1000000 ))
  "$WINE" reg delete 'HKCU\Control Panel\Desktop' /v LogPixels /f >/dev/null 2>&1 || true
  return $rc
}
# Once more only when Wine did not start it (as for ctest above).
if ! lk_dpi_run; then
  if [ "$dpi_ms" -lt 300 ] && ! grep -q 'Google Test\|\[ RUN' "$dpi_log"; then
    echo "Wine did not start the display-scaling run; it runs once more"
    lk_dpi_run
  else
    exit 1
  fi
fi

changed=$(home_changes)
if [ -n "$changed" ]; then
  echo "The tests changed the home folder, outside their prefix:" >&2
  echo "$changed" >&2
  exit 1
fi
