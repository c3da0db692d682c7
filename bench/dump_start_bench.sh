#!/usr/bin/env bash
# A whole `velmora --dump TABLE` process, start to exit, beside a bare program
# that prints the same lines (bench/dump_bare.cpp: plain C++ and iconv, no
# settings step, no temp.tbl, none of the project's code): what the program's
# start-up, settings and load cost on top of the work itself.
# First checks that the two print the same bytes, then runs them as fresh
# processes taking turns (the first of each round changes), output to
# /dev/null, and prints the median wall-clock time of each and their ratio.
#
# Usage: bench/dump_start_bench.sh [VELMORA [BARE [TABLE [RUNS]]]]
#   defaults: build/velmora, build/bench/velmora_dump_bare, samples/IBM939.TBL, 51
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
velmora=${1:-$root/build/velmora}
bare=${2:-$root/build/bench/velmora_dump_bare}
table=$(realpath "${3:-$root/samples/IBM939.TBL}")
runs=${4:-51}
for exe in "$velmora" "$bare"; do
  [ -x "$exe" ] || { echo "missing: $exe (build with scripts/test first)" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program keeps its settings and temp.tbl beside itself: a portable copy
# in a scratch folder, with its window module, leaves the build alone. Its
# first run writes the settings file, so every timed run finds it there.
cp "$velmora" "$work/velmora"
[ -e "$(dirname "$velmora")/velmora-window.so" ] && cp "$(dirname "$velmora")/velmora-window.so" "$work/"

"$work/velmora" --dump "$table" >"$work/ours.txt"
"$bare" "$table" >"$work/bare.txt"
if ! cmp -s "$work/ours.txt" "$work/bare.txt"; then
  echo "velmora --dump and the bare program differ:" >&2
  diff "$work/ours.txt" "$work/bare.txt" | head -20 >&2
  exit 1
fi
lines=$(wc -l <"$work/ours.txt")
bytes=$(stat -c %s "$work/ours.txt")

labels=("velmora --dump" "bare C++ + iconv")
run_tool() {
  case $1 in
    0) "$work/velmora" --dump "$table" ;;
    1) "$bare" "$table" ;;
  esac
}
declare -A times
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < ${#labels[@]}; k++)); do
    tool=$(((i + k) % ${#labels[@]}))
    start=$EPOCHREALTIME
    run_tool "$tool" >/dev/null
    end=$EPOCHREALTIME
    times[$tool]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }') "
  done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | sed -n "$(((runs + 1) / 2))p"; }
ours=$(median "${times[0]}")
base=$(median "${times[1]}")

printf 'output: %d lines, %d bytes, identical; %s; medians of %d runs each, taking turns\n' \
  "$lines" "$bytes" "$(basename "$table")" "$runs"
printf '%-20s %8.2f ms\n' "${labels[0]}" "$ours" "${labels[1]}" "$base"
awk -v a="$ours" -v b="$base" 'BEGIN { printf "ratio                %8.2f x\n", a / b }'
