#!/usr/bin/env bash
# Runs every test: the native core tests, then the Windows and end-to-end tests under
# Wine on a private Xvfb display with one fresh Wine prefix for the whole run.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

ctest --test-dir build/host --output-on-failure

lk_session "$PWD/build/wineprefix-test" fresh
ctest --test-dir build/win --output-on-failure --timeout 900

# Again on a Western Windows (code page 1252): settings, paths and captions must keep
# their GBK bytes whatever the system's code page.
LANG=en_US.UTF-8 LC_ALL=en_US.UTF-8 LK_EXPECT_ACP=1252 "$WINE" build/win/lk_win_tests.exe \
  --gtest_filter='Settings*:Location*:MainWindow*:Restart*:TextConv*:GameControlTest.RunWrites*:GameControlTest.GameRootLonger*' </dev/null
