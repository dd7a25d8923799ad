#!/usr/bin/env bash
# Builds the fuzz targets (clang + libFuzzer, ASan, UBSan) in build/fuzz and runs each
# for the given number of seconds (default 60) from the seed corpus in tests/fuzz/corpus.
# What a run finds is kept in build/fuzz/corpus; a crash leaves its input in
# build/fuzz/crashes. Ends with one line per target and fails when any target crashed.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
# With LK_FUZZ_RUNS=N each target instead runs N inputs from a fixed seed and a fresh
# corpus folder: the same inputs every time, so a test run cannot fail by chance.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-60}
shift || true
out=build/fuzz

cmake -S tests/fuzz -B "$out" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$out" -j "${JOBS:-$(nproc)}" >/dev/null

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    name=$(basename "$src" .cpp)
    targets+=("${name#fuzz_}")
  done
fi

summary=()
failed=0
for t in "${targets[@]}"; do
  mkdir -p "$out/corpus/$t" "$out/crashes" tests/fuzz/corpus/"$t"
  log="$out/fuzz_$t.log"
  found="$out/corpus/$t"
  limit=(-max_total_time="$seconds")
  if [ -n "${LK_FUZZ_RUNS:-}" ]; then
    found="$out/corpus-fixed/$t"
    rm -rf "$found"
    mkdir -p "$found"
    limit=(-runs="$LK_FUZZ_RUNS" -seed=1)
  fi
  set +e
  "$out/fuzz_$t" "${limit[@]}" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$out/crashes/$t-" "$found" "tests/fuzz/corpus/$t" >"$log" 2>&1
  rc=$?
  set -e
  runs=$(grep -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' | tail -1)
  [ -n "$runs" ] || runs=$(grep -oE '^#[0-9]+' "$log" | tail -1 | tr -d '#')
  crashes=0
  if [ "$rc" -ne 0 ]; then
    crashes=1
    failed=1
    echo "fuzz $t: crashed; the report is in $log:" >&2
    grep -E 'ERROR|invariant broken|SUMMARY|Test unit written' "$log" | head -5 >&2 || true
  fi
  summary+=("fuzz $t: ${runs:-0} runs, $crashes crashes")
done
printf '%s\n' "${summary[@]}"
exit "$failed"
