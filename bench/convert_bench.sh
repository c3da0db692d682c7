#!/usr/bin/env bash
# Host data to UTF-8, three ways on the same generated data, in one run:
#   velmora --convert TABLE          the table's own conversion
#   uconv -f NAME                    ICU with the converter exported from TABLE (--export ucm, makeconv)
#   iconv -f IBM939 -t UTF-8         the system's standard conversion
# Prints the throughput of each (MB = 10^6 bytes of input, medians of RUNS runs),
# by wall-clock time and by CPU time.
# The data: records of single-byte text and shift-out/shift-in runs of the
# table's defined double-byte codes, repeated up to about SIZE_MB. With the
# bundled sample every code is one iconv converts too.
#
# Usage: bench/convert_bench.sh [VELMORA [TABLE [SIZE_MB [RUNS]]]]
#   defaults: build/velmora, samples/IBM939.TBL, 100, 5
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
velmora=${1:-$root/build/velmora}
table=$(realpath "${2:-$root/samples/IBM939.TBL}")
size_mb=${3:-100}
runs=${4:-5}
for tool in uconv makeconv icuinfo iconv /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "missing: $tool" >&2; exit 2; }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program keeps its settings and temp.tbl beside itself.
cp "$velmora" "$work/velmora"
name=velmora-bench
icudata=$(icuinfo 2>/dev/null | sed -n 's/.*"icudata.name">\([^<]*\)<.*/\1/p')
mkdir -p "$work/icu/$icudata"
"$work/velmora" --export ucm "$work/$name.ucm" "$table"
makeconv -d "$work/icu/$icudata" "$work/$name.ucm"
"$work/velmora" --dump "$table" >"$work/dump.txt"

/usr/bin/python3 - "$work/dump.txt" "$work/data.bin" "$size_mb" <<'PY'
import random, sys
dump, out, size_mb = sys.argv[1], sys.argv[2], int(sys.argv[3])
codes = []
for line in open(dump, encoding="utf-8", newline="\n"):
    host, pc, char = line.rstrip("\n").split("\t", 2)
    if char:
        codes.append(bytes.fromhex(host))
rng = random.Random(939)
# Single-byte text: digits, capitals, small letters, space, a few signs.
single = bytes(range(0xF0, 0xFA)) + bytes(range(0xC1, 0xCA)) + bytes(range(0xD1, 0xDA)) + \
         bytes(range(0xE2, 0xEA)) + bytes(range(0x81, 0x8A)) + b"\x40\x4B\x6B\x60\x61"
block = bytearray()
while len(block) < 4_000_000:
    for _ in range(rng.randint(1, 3)):
        block += bytes(rng.choice(single) for _ in range(rng.randint(4, 24)))
        block += b"\x0E" + b"".join(rng.choice(codes) for _ in range(rng.randint(2, 20))) + b"\x0F"
    block += b"\x25"  # LF
with open(out, "wb") as f:
    for _ in range(max(1, round(size_mb * 1_000_000 / len(block)))):
        f.write(block)
PY
bytes=$(stat -c %s "$work/data.bin")
cat "$work/data.bin" >/dev/null  # the same page cache for every command

# Each command must convert everything (status 0); velmora's output must be uconv's, byte for byte.
check() {
  local label=$1 out=$2; shift 2
  if ! "$@" <"$work/data.bin" >"$out" 2>/dev/null; then
    echo "$label failed on the data" >&2; exit 1
  fi
}
check velmora "$work/ours.out" "$work/velmora" --convert "$table"
check uconv "$work/icu.out" env ICU_DATA="$work/icu" uconv -f "$name" -t UTF-8
check iconv "$work/iconv.out" iconv -f IBM939 -t UTF-8
cmp -s "$work/ours.out" "$work/icu.out" || { echo "velmora and uconv differ" >&2; exit 1; }
same_as_iconv=$(cmp -s "$work/ours.out" "$work/iconv.out" && echo "identical" || echo "not identical")
outsize=$(stat -c %s "$work/ours.out")
rm -f "$work/ours.out" "$work/icu.out" "$work/iconv.out"

# Wall-clock time, and CPU time (user + system: less disturbed by a busy machine).
# The tools take turns, run by run (the first of each round changes), so that a
# machine that gets busier or quieter meanwhile weighs on all of them alike.
labels=("velmora --convert" "uconv -f $name (exported)" "iconv -f IBM939 -t UTF-8")
run_tool() {
  case $1 in
    0) "$work/velmora" --convert "$table" ;;
    1) env ICU_DATA="$work/icu" uconv -f "$name" -t UTF-8 ;;
    2) iconv -f IBM939 -t UTF-8 ;;
  esac
}
declare -A walls cpus
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < ${#labels[@]}; k++)); do
    tool=$(((i + k) % ${#labels[@]}))
    t=$({ TIMEFORMAT='%R %U %S'; time run_tool "$tool" <"$work/data.bin" >/dev/null 2>/dev/null; } 2>&1)
    walls[$tool]+="$(awk '{print $1}' <<<"$t") "
    cpus[$tool]+="$(awk '{print $2 + $3}' <<<"$t") "
  done
done
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | sed -n "$(((runs + 1) / 2))p"; }
median_mbps() {
  local wall cpu
  wall=$(median "${walls[$1]}")
  cpu=$(median "${cpus[$1]}")
  awk -v b="$bytes" -v w="$wall" -v c="$cpu" \
    'BEGIN { printf "%8.1f MB/s wall (%.2f s)  %8.1f MB/s CPU (%.2f s)", b / 1e6 / w, w, b / 1e6 / c, c }'
}

printf 'input: %.1f MB of host data from %s; medians of %d runs, the tools taking turns\n' \
  "$(awk -v b="$bytes" 'BEGIN{print b/1e6}')" "$(basename "$table")" "$runs"
printf 'output: %d bytes of UTF-8; velmora and uconv identical, iconv %s\n' "$outsize" "$same_as_iconv"
for ((k = 0; k < ${#labels[@]}; k++)); do
  printf '%-32s %s\n' "${labels[$k]}" "$(median_mbps "$k")"
done
