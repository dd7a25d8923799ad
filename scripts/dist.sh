#!/usr/bin/env bash
# Release zip (build/Larderkeep-<version>-win7-11-x64.zip): the program, the players' guide and the
# licences; see scripts/dist.py. Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
exec /usr/bin/python3 scripts/dist.py
