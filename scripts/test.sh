#!/usr/bin/env bash
# Runs every test: the native core tests, then the Windows and end-to-end tests under
# Wine on a private Xvfb display with one fresh Wine prefix for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

ctest --test-dir build/host --output-on-failure

lk_session "$PWD/build/wineprefix-test" fresh
lk_loopback_servers
ctest --test-dir build/win --output-on-failure --timeout 900
