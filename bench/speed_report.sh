#!/usr/bin/env bash
# Every speed and memory figure of the window and the command line beside its
# bare baseline, measured one after another in this run (each benchmark
# alternates its two sides or interleaves their repetitions):
#   1. exec → the whole window first flushed with the table's cells in it, vs
#      a bare QMainWindow of the same size drawing the characters of the same
#      cells in the same face: by Qt's count (the frame handed to the
#      connection) and by the X server's (the whole frame drawn there, with
#      the cells' ink in it, for both)
#   2. the first reading search after a load (index built), vs the bare scan
#   3. one wheel step vs a full repaint of the viewport (offscreen and Xvfb)
#   4. a whole `velmora --dump` process vs a bare C++ program printing the same
#   5. peak memory of the window open and idle vs the same bare window
#   6. the cold first paint of a viewport of kanji vs the bare drawing loop
#   7. --dump, --find-all, --diff and --check of the sample, whole processes,
#      vs bare programs doing the same work (bench/data_bare.cpp)
#   8. the commands on a 100 MB table vs the bare read and hash of it
# The window figures run under xvfb-run. Needs a build with the benchmarks
# (scripts/test builds them). The program runs installed from BUILD into a
# scratch folder (cmake --install), so its settings file and temp.tbl are
# written there, never into the build.
#
# Usage: bench/speed_report.sh [BUILD [OLDER...]]
#   BUILD: the build folder (default build/); OLDER: other velmora programs
#   (each with its velmora-window.so beside it) run beside it in 1 and 5.
#   SECTIONS="4 7 8" in the environment runs those sections alone.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build}")
shift || true
older=("$@")
screen=(-s "-screen 0 1280x1024x24")
sections=${SECTIONS:-1 2 3 4 5 6 7 8}
section() { [[ " $sections " == *" $1 "* ]]; }
needs=(velmora)
section 1 || section 5 && needs+=(bench/velmora_startup_bench bench/velmora_memory_bench)
section 2 && needs+=(bench/velmora_find_bench)
section 3 && needs+=(bench/velmora_scroll_bench)
section 4 && needs+=(bench/velmora_dump_bare)
section 6 && needs+=(bench/velmora_paint_bench)
section 7 || section 8 && needs+=(bench/velmora_data_bare)
for exe in "${needs[@]}"; do
  [ -x "$build/$exe" ] || { echo "missing: $build/$exe (build with scripts/test first)" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The program as installed (bin/, lib/velmora/), in a portable folder of its
# own; from a build without every module (the window's, say), the program and
# the modules there are copied into one folder instead.
velmora=$work/inst/bin/velmora
if ! cmake --install "$build" --prefix "$work/inst" >/dev/null 2>&1; then
  echo "(cmake --install failed: the program and its modules copied as they are)"
  rm -rf "$work/inst" && mkdir -p "$work/inst/bin"
  cp "$build/velmora" "$build"/*.so "$work/inst/bin/"
fi
sample=$root/samples/IBM939.TBL
bare=$build/bench/velmora_data_bare
other_table() {
  # Another table: every 7th host code given the next one's PC code, every
  # 11th made undefined, so --diff has lines of every kind.
  [ -e "$work/OTHER.TBL" ] && return
  /usr/bin/python3 - "$sample" "$work/OTHER.TBL" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
for i in range(1, 11970):
    if i % 7 == 0:
        data[2 * i:2 * i + 2] = data[2 * i + 2:2 * i + 4]
    elif i % 11 == 0:
        data[2 * i:2 * i + 2] = b"\xfc\xfc"
open(sys.argv[2], "wb").write(data)
PY
}
reps=(--benchmark_repetitions=9 --benchmark_enable_random_interleaving=true
  --benchmark_report_aggregates_only=true)

# Google Benchmark's medians of two cases and their ratio (ours first).
ratio() {
  /usr/bin/python3 -c '
import json, sys
data = json.load(sys.stdin)
median = {b["run_name"]: b for b in data["benchmarks"] if b.get("aggregate_name") == "median"}
def find(name):  # the full name may go on: "/iterations:1/manual_time"
    return next(b for run, b in median.items() if run == name or run.startswith(name + "/"))
ours, bare = find(sys.argv[1]), find(sys.argv[2])
for name, b in ((sys.argv[1], ours), (sys.argv[2], bare)):
    wall, cpu, unit = b["real_time"], b.get("cpu_ms", b["cpu_time"]), b["time_unit"]
    print(f"  {name:<40} {wall:10.3f} {unit} wall {cpu:10.3f} {unit} CPU")
# The cold paint gives the CPU time of its painting thread (the counter cpu_ms, in ms as its unit).
wall = ours["real_time"] / bare["real_time"]
cpu = ours.get("cpu_ms", ours["cpu_time"]) / bare.get("cpu_ms", bare["cpu_time"])
print(f"  ratio {wall:.2f}x wall, {cpu:.2f}x CPU")
' "$@"
}

echo "== load: $(cut -d' ' -f1-3 /proc/loadavg)"
if section 1; then
  echo "== 1. exec → the whole window first on screen with the table's cells, vs a bare window drawing them (goal ≤ 1.10x)"
  xvfb-run -a "${screen[@]}" "$build/bench/velmora_startup_bench" 31 "$velmora" "${older[@]}"
  VELMORA_STARTUP_PROBE=xserver xvfb-run -a "${screen[@]}" "$build/bench/velmora_startup_bench" 31 "$velmora" "${older[@]}"
fi
if section 2; then
  echo "== 2. first reading search after a load vs the bare scan (goal ≤ 2x)"
  "$build/bench/velmora_find_bench" --benchmark_filter='BM_FindAllByReading$|BM_BareReadingScan' "${reps[@]}" \
    --benchmark_format=json 2>/dev/null | ratio BM_FindAllByReading BM_BareReadingScan
fi
if section 3; then
  echo "== 3. one wheel step vs a full repaint (goal ≤ 0.5x)"
  echo " offscreen:"
  "$build/bench/velmora_scroll_bench" --benchmark_filter='BM_WheelStep$|BM_FullViewportRepaint' "${reps[@]}" \
    --benchmark_format=json 2>/dev/null | ratio BM_WheelStep BM_FullViewportRepaint
  echo " Xvfb:"
  QT_QPA_PLATFORM=xcb xvfb-run -a "${screen[@]}" "$build/bench/velmora_scroll_bench" --platform-from-environment \
    --benchmark_filter='BM_WheelStep$|BM_FullViewportRepaint' "${reps[@]}" --benchmark_format=json 2>/dev/null |
    ratio BM_WheelStep BM_FullViewportRepaint
fi
if section 4; then
  echo "== 4. velmora --dump, the whole process, vs a bare C++ program (goal ≤ 1.5x)"
  "$root/bench/dump_start_bench.sh" "$velmora" "$build/bench/velmora_dump_bare"
fi
if section 5; then
  echo "== 5. peak memory, the window open and idle, vs the bare window drawing the cells (goal ≤ 1.05x)"
  xvfb-run -a "${screen[@]}" "$build/bench/velmora_memory_bench" 9 "$velmora" "${older[@]}"
fi
if section 6; then
  echo "== 6. cold first paint of a viewport of kanji vs the bare loop (goal ≤ 1.0x)"
  "$build/bench/velmora_paint_bench" --benchmark_filter=Cold --benchmark_format=json 2>/dev/null |
    ratio BM_ColdFirstPaint/ours BM_ColdFirstPaint/bare
fi
if section 7; then
  echo "== 7. the data commands of the sample, whole processes, vs bare programs (goal ≤ 1.2x)"
  other_table
  "$root/bench/command_pair.sh" 51 same "velmora --dump" "\"$velmora\" --dump \"$sample\"" \
    "bare --dump" "\"$bare\" --dump \"$sample\""
  "$root/bench/command_pair.sh" 51 same "velmora --find-all 亜" "\"$velmora\" --find-all 亜 \"$sample\"" \
    "bare --find-all 亜" "\"$bare\" --find-all 亜 \"$sample\""
  "$root/bench/command_pair.sh" 51 same "velmora --diff" "\"$velmora\" --diff \"$sample\" \"$work/OTHER.TBL\" || true" \
    "bare --diff" "\"$bare\" --diff \"$work/OTHER.TBL\" \"$sample\""
  "$root/bench/command_pair.sh" 51 same "velmora --check" "\"$velmora\" --check \"$work/OTHER.TBL\" || true" \
    "bare --check" "\"$bare\" --check \"$work/OTHER.TBL\""
fi
if section 8; then
  echo "== 8. a 100 MB table's commands vs the bare read and hash (goal ≤ 1.5x)"
  # The sample's host codes and zeros up to 100 MB, read by a copy of the
  # program whose settings say that size. The commands that write a table
  # file or an export run beside the bare read and write of the same bytes
  # followed by the same command on the sample (its work on the cells).
  mb=104857600 runs=${BIG_RUNS:-9}
  other_table
  cp -r "$work/inst" "$work/big"
  big=$work/big/bin/velmora
  printf '[Settings]\nHostCodeTblFileSize=%d\n' "$mb" >"$work/big/bin/Velmora.INI"
  for name in BIG OTHER-BIG; do
    src=$sample
    [ "$name" = OTHER-BIG ] && src=$work/OTHER.TBL
    cp "$src" "$work/$name.TBL"
    truncate -s "$mb" "$work/$name.TBL"
  done
  "$velmora" --diff "$sample" "$work/OTHER.TBL" >"$work/ours.diff" || true
  "$velmora" --export csv "$work/cells.csv" "$sample"
  "$root/bench/command_pair.sh" "$runs" same "velmora --dump" "\"$big\" --dump \"$work/BIG.TBL\"" \
    "bare read+hash, --dump" "\"$bare\" --dump \"$work/BIG.TBL\""
  "$root/bench/command_pair.sh" "$runs" same "velmora --find-all 亜" "\"$big\" --find-all 亜 \"$work/BIG.TBL\"" \
    "bare read+hash, --find-all" "\"$bare\" --find-all 亜 \"$work/BIG.TBL\""
  "$root/bench/command_pair.sh" "$runs" same "velmora --diff" \
    "\"$big\" --diff \"$work/BIG.TBL\" \"$work/OTHER-BIG.TBL\" || true" \
    "bare read+hash, --diff" "\"$bare\" --diff \"$work/OTHER-BIG.TBL\" \"$work/BIG.TBL\""
  "$root/bench/command_pair.sh" "$runs" same "velmora --check" "\"$big\" --check \"$work/OTHER-BIG.TBL\" || true" \
    "bare read+hash, --check" "\"$bare\" --check \"$work/OTHER-BIG.TBL\""
  "$root/bench/command_pair.sh" "$runs" - "velmora --export json" "\"$big\" --export json \"$work/big.json\" \"$work/BIG.TBL\"" \
    "bare read+hash, the sample's export" \
    "\"$bare\" --read \"$work/BIG.TBL\" && \"$velmora\" --export json \"$work/small.json\" \"$sample\""
  "$root/bench/command_pair.sh" "$runs" - "velmora --apply" \
    "rm -f \"$work/applied.TBL\"; \"$big\" --apply \"$work/ours.diff\" \"$work/OTHER-BIG.TBL\" \"$work/applied.TBL\" 2>/dev/null" \
    "bare read+hash+write, the sample's --apply" \
    "rm -f \"$work/copy.TBL\" \"$work/small.TBL\"; \"$bare\" --copy \"$work/OTHER-BIG.TBL\" \"$work/copy.TBL\" && \"$velmora\" --apply \"$work/ours.diff\" \"$work/OTHER.TBL\" \"$work/small.TBL\" 2>/dev/null"
  "$root/bench/command_pair.sh" "$runs" - "velmora --import --base" \
    "rm -f \"$work/imported.TBL\"; \"$big\" --import csv \"$work/cells.csv\" \"$work/imported.TBL\" --base \"$work/BIG.TBL\"" \
    "bare read+hash+write, the sample's --import" \
    "rm -f \"$work/copy.TBL\" \"$work/small.TBL\"; \"$bare\" --copy \"$work/BIG.TBL\" \"$work/copy.TBL\" && \"$velmora\" --import csv \"$work/cells.csv\" \"$work/small.TBL\" --base \"$sample\""
fi
echo "== load: $(cut -d' ' -f1-3 /proc/loadavg)"
