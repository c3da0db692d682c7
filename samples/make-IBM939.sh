#!/bin/sh
# Rebuilds samples/IBM939.TBL from ICU's IBM-939 -> CP932 conversion (libicu),
# through the program's own standard mapping.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cmake -S "$here/.." -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_BUILD_BENCH=OFF >/dev/null
cmake --build "$work" --target make_ibm939_tbl >/dev/null
"$work/tests/make_ibm939_tbl" "$here/IBM939.TBL"
