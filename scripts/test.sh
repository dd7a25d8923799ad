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

lk_session "$PWD/build/wineprefix-test" fresh
ctest --test-dir build/win --output-on-failure --timeout 900

changed=$(home_changes)
if [ -n "$changed" ]; then
  echo "The tests changed the home folder, outside their prefix:" >&2
  echo "$changed" >&2
  exit 1
fi
