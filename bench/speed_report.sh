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
# The window figures run under xvfb-run. Needs a build with the benchmarks
# (scripts/test builds them).
#
# Usage: bench/speed_report.sh [BUILD [OLDER...]]
#   BUILD: the build folder (default build/); OLDER: other velmora programs
#   (each with its velmora-window.so beside it) run beside it in 1 and 5.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=$(realpath "${1:-$root/build}")
shift || true
older=("$@")
for exe in velmora bench/velmora_startup_bench bench/velmora_memory_bench bench/velmora_find_bench \
  bench/velmora_scroll_bench bench/velmora_dump_bare bench/velmora_paint_bench; do
  [ -x "$build/$exe" ] || { echo "missing: $build/$exe (build with scripts/test first)" >&2; exit 2; }
done
screen=(-s "-screen 0 1280x1024x24")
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
echo "== 1. exec → the whole window first on screen with the table's cells, vs a bare window drawing them (goal ≤ 1.10x)"
xvfb-run -a "${screen[@]}" "$build/bench/velmora_startup_bench" 31 "$build/velmora" "${older[@]}"
VELMORA_STARTUP_PROBE=xserver xvfb-run -a "${screen[@]}" "$build/bench/velmora_startup_bench" 31 "$build/velmora" "${older[@]}"
echo "== 2. first reading search after a load vs the bare scan (goal ≤ 2x)"
"$build/bench/velmora_find_bench" --benchmark_filter='BM_FindAllByReading$|BM_BareReadingScan' "${reps[@]}" \
  --benchmark_format=json 2>/dev/null | ratio BM_FindAllByReading BM_BareReadingScan
echo "== 3. one wheel step vs a full repaint (goal ≤ 0.5x)"
echo " offscreen:"
"$build/bench/velmora_scroll_bench" --benchmark_filter='BM_WheelStep$|BM_FullViewportRepaint' "${reps[@]}" \
  --benchmark_format=json 2>/dev/null | ratio BM_WheelStep BM_FullViewportRepaint
echo " Xvfb:"
QT_QPA_PLATFORM=xcb xvfb-run -a "${screen[@]}" "$build/bench/velmora_scroll_bench" --platform-from-environment \
  --benchmark_filter='BM_WheelStep$|BM_FullViewportRepaint' "${reps[@]}" --benchmark_format=json 2>/dev/null |
  ratio BM_WheelStep BM_FullViewportRepaint
echo "== 4. velmora --dump, the whole process, vs a bare C++ program (goal ≤ 1.5x)"
"$root/bench/dump_start_bench.sh" "$build/velmora" "$build/bench/velmora_dump_bare"
echo "== 5. peak memory, the window open and idle, vs the bare window drawing the cells (goal ≤ 1.05x)"
xvfb-run -a "${screen[@]}" "$build/bench/velmora_memory_bench" 9 "$build/velmora" "${older[@]}"
echo "== 6. cold first paint of a viewport of kanji vs the bare loop (goal ≤ 1.0x)"
"$build/bench/velmora_paint_bench" --benchmark_filter=Cold --benchmark_format=json 2>/dev/null |
  ratio BM_ColdFirstPaint/ours BM_ColdFirstPaint/bare
echo "== load: $(cut -d' ' -f1-3 /proc/loadavg)"
