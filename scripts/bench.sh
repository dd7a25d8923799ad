#!/usr/bin/env bash
# Runs every benchmark under Wine on a private Xvfb; each prints its ratio to a peer.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh
prefix="$PWD/build/wineprefix-bench"
trap 'WINEPREFIX="$prefix" wineserver64 -k >/dev/null 2>&1 || true; kill "${LK_XVFB_PID:-}" 2>/dev/null || true' EXIT
lk_xvfb
lk_prefix "$prefix"
wineserver64 -p >/dev/null 2>&1 || true
"$WINE" cmd /c exit >/dev/null 2>&1 </dev/null || true
for b in build/win/bench_*.exe; do
  case "$b" in *bench_peer_*) continue ;; esac
  "$WINE" "$b"
done
