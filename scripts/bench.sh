#!/usr/bin/env bash
# Runs every benchmark (build/win/bench_*.exe) under Wine on a private Xvfb display with
# its own Wine prefix; each prints its figures as ratios to a peer measured in the same run.
# Names given (scripts/bench.sh idle startup) run only those benchmarks.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/wine-env.sh

lk_session "$PWD/build/wineprefix-bench"

shopt -s nullglob
benches=(build/win/bench_*.exe)
if [ $# -gt 0 ]; then
  benches=()
  for n in "$@"; do benches+=("build/win/bench_$n.exe"); done
fi
[ ${#benches[@]} -gt 0 ] || { echo "no benchmarks built" >&2; exit 1; }
failed=0
for b in "${benches[@]}"; do
  case "$b" in *bench_peer_*) continue ;; esac  # peers are started by the benchmarks
  echo "== $(basename "$b" .exe)"
  "$WINE" "$b" </dev/null || failed=1  # the others still run
done
exit $failed
