#!/usr/bin/env bash
# Host data to UTF-8, four ways on the same generated data, in one run:
#   velmora --convert TABLE --jobs 1 the table's own conversion, on one thread (a pipe: as it comes)
#   velmora --convert TABLE --jobs N the same on N threads (default: every core), the file in pieces
#   uconv -f NAME                    ICU with the converter exported from TABLE (--export ucm, makeconv)
#   iconv -f IBM939 -t UTF-8         the system's standard conversion
# Prints the throughput of each (MB = 10^6 bytes of input, medians of RUNS runs),
# by wall-clock time and by CPU time, the largest resident memory (max RSS of
# /usr/bin/time), the ratios the goals speak of, and the load average before
# and after (other work on the machine weighs on the threaded run most).
# The data: records of single-byte text and shift-out/shift-in runs of the
# table's defined double-byte codes, repeated up to about SIZE_MB. With the
# bundled sample every code is one iconv converts too.
#
# Usage: bench/convert_bench.sh [VELMORA [TABLE [SIZE_MB [RUNS [JOBS]]]]]
#   defaults: build/velmora, samples/IBM939.TBL, 100, 5, nproc
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
velmora=${1:-$root/build/velmora}
table=$(realpath "${2:-$root/samples/IBM939.TBL}")
size_mb=${3:-100}
runs=${4:-5}
jobs=${5:-$(nproc)}
for tool in uconv makeconv icuinfo iconv /usr/bin/python3 /usr/bin/time; do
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
check velmora "$work/ours.out" "$work/velmora" --convert "$table" --jobs 1
check "velmora --jobs $jobs" "$work/threads.out" "$work/velmora" --convert "$table" --jobs "$jobs"
cmp -s "$work/ours.out" "$work/threads.out" || { echo "velmora --jobs 1 and --jobs $jobs differ" >&2; exit 1; }
check uconv "$work/icu.out" env ICU_DATA="$work/icu" uconv -f "$name" -t UTF-8
check iconv "$work/iconv.out" iconv -f IBM939 -t UTF-8
cmp -s "$work/ours.out" "$work/icu.out" || { echo "velmora and uconv differ" >&2; exit 1; }
same_as_iconv=$(cmp -s "$work/ours.out" "$work/iconv.out" && echo "identical" || echo "not identical")
outsize=$(stat -c %s "$work/ours.out")
rm -f "$work/ours.out" "$work/threads.out" "$work/icu.out" "$work/iconv.out"

# Wall-clock time, CPU time (user + system: less disturbed by a busy machine)
# and the largest resident memory, by /usr/bin/time. The tools take turns, run
# by run (the first of each round changes), so that a machine that gets busier
# or quieter meanwhile weighs on all of them alike. Standard input is the data
# file itself, so velmora sees a regular file it may cut into pieces.
labels=("velmora --convert --jobs 1" "velmora --convert --jobs $jobs" "uconv -f $name (exported)"
  "iconv -f IBM939 -t UTF-8")
command_of() {
  case $1 in
    0) cmd=("$work/velmora" --convert "$table" --jobs 1) ;;
    1) cmd=("$work/velmora" --convert "$table" --jobs "$jobs") ;;
    2) cmd=(env ICU_DATA="$work/icu" uconv -f "$name" -t UTF-8) ;;
    3) cmd=(iconv -f IBM939 -t UTF-8) ;;
  esac
}
load_before=$(cut -d' ' -f1-3 /proc/loadavg)
declare -A walls cpus rss
for ((i = 0; i < runs; i++)); do
  for ((k = 0; k < ${#labels[@]}; k++)); do
    tool=$(((i + k) % ${#labels[@]}))
    command_of "$tool"
    /usr/bin/time -o "$work/time" -f '%e %U %S %M' "${cmd[@]}" <"$work/data.bin" >/dev/null 2>/dev/null
    read -r wall user sys maxrss <"$work/time"
    walls[$tool]+="$wall "
    cpus[$tool]+="$(awk -v u="$user" -v s="$sys" 'BEGIN { print u + s }') "
    rss[$tool]+="$maxrss "
  done
done
load_after=$(cut -d' ' -f1-3 /proc/loadavg)
median() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | sed -n "$(((runs + 1) / 2))p"; }
largest() { tr ' ' '\n' <<<"$1" | sed '/^$/d' | sort -g | tail -1; }
median_mbps() {
  local wall cpu
  wall=$(median "${walls[$1]}")
  cpu=$(median "${cpus[$1]}")
  awk -v b="$bytes" -v w="$wall" -v c="$cpu" -v m="$(largest "${rss[$1]}")" \
    'BEGIN { printf "%8.1f MB/s wall (%.2f s)  %8.1f MB/s CPU (%.2f s)  max RSS %6.1f MB", b / 1e6 / w, w, b / 1e6 / c, c, m / 1024 }'
}
ratio() { awk -v a="$(median "${walls[$1]}")" -v b="$(median "${walls[$2]}")" 'BEGIN { printf "%.2f", b / a }'; }

printf 'input: %.1f MB of host data from %s; medians of %d runs, the tools taking turns\n' \
  "$(awk -v b="$bytes" 'BEGIN{print b/1e6}')" "$(basename "$table")" "$runs"
printf 'output: %d bytes of UTF-8; velmora (both) and uconv identical, iconv %s\n' "$outsize" "$same_as_iconv"
printf 'load average: %s before, %s after; %d cores\n' "$load_before" "$load_after" "$(nproc)"
for ((k = 0; k < ${#labels[@]}; k++)); do
  printf '%-32s %s\n' "${labels[$k]}" "$(median_mbps "$k")"
done
printf 'velmora --jobs 1 / uconv: %sx (wall)   velmora --jobs %s / --jobs 1: %sx (wall)\n' \
  "$(ratio 0 2)" "$jobs" "$(ratio 1 0)"
