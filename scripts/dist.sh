#!/usr/bin/env bash
# Release zip: the program (the launcher travels inside it) and the README.
set -euo pipefail
cd "$(dirname "$0")/.."
out="$PWD/build/Larderkeep-1.77.zip"
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
cp build/win/Larderkeep.exe "$stage/"
x86_64-w64-mingw32-strip "$stage/Larderkeep.exe"
cp README.md "$stage/"
rm -f "$out"
(cd "$stage" && zip -q -9 "$out" Larderkeep.exe README.md)
echo "$out"
