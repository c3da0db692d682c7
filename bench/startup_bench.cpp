// Start-up, measured from outside: the time from exec to the moment the whole
// main window (menu bar included) has first been flushed to the display, for
// the program with the sample table and for a bare Qt window with a menu bar
// (velmora_minimal_window), run alternately in fresh processes on one display.
//
//   xvfb-run -a build/bench/velmora_startup_bench [runs] [program...]
//
// Neither program knows it is timed: each is started with the probe plugin of
// this folder (firstflushprobe.cpp) loaded through Qt's generic plugin
// variables. The probe prints the CLOCK_MONOTONIC time once Qt has painted and
// flushed the first exposed top-level window, and ends the process; the time
// before the spawn is taken here, on the same clock. Without programs named,
// it runs build/velmora (with the sample table) against the bare window;
// programs named on the command line are run the same way (each with the
// sample table), so builds can be compared side by side in one run.

#include "probebench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora::bench;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (!SetUpProbe("velmora_startup_bench")) return 2;
    std::vector<Program> programs = ProgramsToRun(argc, argv, VELMORA_SAMPLE);
    // Milliseconds from just before the spawn to the program's marker.
    const auto measure = [](const Program& p) -> double {
        long long start = 0;
        const long long mark = RunProbed(p, start);
        return mark > start ? static_cast<double>(mark - start) / 1e6 : -1;
    };
    if (!RunRounds(programs, runs, "velmora_startup_bench", measure)) return 1;
    PrintTable(programs, "ms");
    return 0;
}
