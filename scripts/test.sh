#!/usr/bin/env bash
# Runs every test: the native core tests, then the Windows and end-to-end tests under
# Wine on a private Xvfb display with one fresh Wine prefix for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

ctest --test-dir build/host --output-on-failure

prefix="$PWD/build/wineprefix-test"
cleanup() {
  WINEPREFIX="$prefix" wineserver64 -k >/dev/null 2>&1 || true
  [ -n "${LK_XVFB_PID:-}" ] && kill "$LK_XVFB_PID" 2>/dev/null || true
}
trap cleanup EXIT
lk_xvfb
rm -rf "$prefix"
lk_prefix "$prefix"
wineserver64 -p >/dev/null 2>&1 || true
# Start Wine's background services now, detached from ctest's output pipes: a service
# that inherits a test's stdout keeps ctest waiting for it forever.
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
ctest --test-dir build/win --output-on-failure --timeout 900
