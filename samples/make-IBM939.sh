#!/bin/sh
# Rebuilds samples/IBM939.TBL from the system's IBM-939 -> CP932 conversion (glibc iconv).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
g++ -std=c++20 -O2 -o "$work/make_ibm939_tbl" "$here/make_ibm939_tbl.cpp"
"$work/make_ibm939_tbl" "$here/IBM939.TBL"
