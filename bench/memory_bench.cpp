// Peak memory of the window open and idle, beside a bare Qt window with a
// menu bar (velmora_minimal_window), run alternately in fresh processes on one
// display: the peak resident set (VmHWM) of each once it has shown its first
// window and then run idle for a while.
//
//   xvfb-run -a build/bench/velmora_memory_bench [runs] [program...]
//
// As in velmora_startup_bench, the probe of this folder (firstflushprobe.cpp)
// is loaded into each program through Qt's generic plugin variables; told by
// VELMORA_PROBE_IDLE_MS, it waits that long after the first flush (here
// 1500 ms, unless set already), then prints VmHWM and ends the process.
// Without programs named, it runs build/velmora (with the sample table);
// programs named on the command line are run the same way (each with the
// sample table), so builds can be compared side by side in one run.

#include "probebench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velmora::bench;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    if (!SetUpProbe("velmora_memory_bench")) return 2;
    ::setenv("VELMORA_PROBE_IDLE_MS", "1500", 0);
    std::vector<Program> programs = ProgramsToRun(argc, argv, VELMORA_SAMPLE);
    // Megabytes (MiB) of the peak resident set.
    const auto measure = [](const Program& p) -> double {
        long long start = 0;
        const long long kb = RunProbed(p, start);
        return kb > 0 ? static_cast<double>(kb) / 1024 : -1;
    };
    if (!RunRounds(programs, runs, "velmora_memory_bench", measure)) return 1;
    PrintTable(programs, "MB");
    return 0;
}
