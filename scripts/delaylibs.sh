#!/usr/bin/env bash
# Delay-import libraries for the system DLLs the program needs only after its window shows
# (network, sound, COM, cryptography): linked instead of MinGW's import libraries, each DLL
# is loaded at the first call into it rather than before the program starts.
# usage: delaylibs.sh OUTDIR DLL...   (writes OUTDIR/lib<dll>.a)
set -euo pipefail
out=$1
shift
mkdir -p "$out"
for dll in "$@"; do
  lib=$(x86_64-w64-mingw32-gcc -print-file-name="lib$dll.a")
  [ -f "$lib" ] || { echo "no import library for $dll" >&2; exit 1; }
  def="$out/$dll.def"
  # Every function MinGW's import library names (data exports have no __imp_ thunk use here).
  { echo "LIBRARY $dll.dll"; echo "EXPORTS";
    x86_64-w64-mingw32-nm -g "$lib" | awk '$2 == "I" && $3 ~ /^__imp_/ { sub(/^__imp_/, "", $3); print "  " $3 }' | sort -u
  } >"$def.tmp"
  mv "$def.tmp" "$def"
  x86_64-w64-mingw32-dlltool --input-def "$def" --dllname "$dll.dll" --output-delaylib "$out/lib$dll.a.tmp"
  mv "$out/lib$dll.a.tmp" "$out/lib$dll.a"
done
