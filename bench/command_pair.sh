#!/usr/bin/env bash
# Two commands, each a whole process (or a line of them), timed taking turns
# (the first of each round changes), their output to /dev/null: the median
# wall-clock time of each and their ratio. With `same`, first checks that the
# two print the same bytes. bench/speed_report.sh runs the data commands with
# it, each beside a bare program doing the same work.
#
# Usage: bench/command_pair.sh RUNS same|- LABEL1 COMMAND1 LABEL2 COMMAND2
#   COMMAND: a line of bash (quoted), run with `eval`.
set -euo pipefail
# The C locale: the program's texts in Japanese, as the bare programs print them.
export LC_ALL=C.UTF-8
unset LANGUAGE
runs=$1 check=$2
labels=("$3" "$5")
commands=("$4" "$6")
if [ "$check" = same ]; then
  ours=$(mktemp) bare=$(mktemp)
  trap 'rm -f "$ours" "$bare"' EXIT
  eval "${commands[0]}" >"$ours"
  eval "${commands[1]}" >"$bare"
  if ! cmp -s "$ours" "$bare"; then
    echo "  ${labels[0]} and ${labels[1]} differ:" >&2
    diff "$ours" "$bare" | head -10 >&2
    exit 1
  fi
  printf '  output: %d lines, %d bytes, identical\n' "$(wc -l <"$ours")" "$(stat -c %s "$ours")"
fi
declare -A times
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < 2; k++)); do
    tool=$(((i + k) % 2))
    start=$EPOCHREALTIME
    eval "${commands[$tool]}" >/dev/null
    end=$EPOCHREALTIME
    times[$tool]+="$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.3f", (e - s) * 1000 }') "
  done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | sed -n "$(((runs + 1) / 2))p"; }
a=$(median "${times[0]}")
b=$(median "${times[1]}")
printf '  %-44s %9.2f ms\n' "${labels[0]}" "$a" "${labels[1]}" "$b"
awk -v a="$a" -v b="$b" -v n="$runs" 'BEGIN { printf "  ratio %.2fx (medians of %d runs each, taking turns)\n", a / b, n }'
