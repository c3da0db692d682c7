// Start-up, measured from outside: the time from exec to the moment the whole
// main window (menu bar included) has first been flushed to the display, for
// the program with the sample table and for a bare Qt window with a menu bar
// drawing the characters of the same first cells in the same face at the same
// window size (velmora_minimal_window), run alternately in fresh processes on
// one display.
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
//
// With VELMORA_STARTUP_PROBE=xserver, the probe is xflushprobe.cpp instead,
// preloaded (LD_PRELOAD) into each program: it counts on to the moment the X
// server has drawn the first whole top-level frame (a round trip after Qt has
// sent it) with the table's cells drawn in it (at least VELMORA_TABLE_INK
// dark pixels, 5000 unless set), for both programs.
// Qt's own probe stops when Qt has handed its frame to the connection, before
// the server has taken it: a frame as large as the program's costs the server
// more than the bare window's small one.

#include "probebench.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace velmora::bench;

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (!SetUpProbe("velmora_startup_bench")) return 2;
    const char* probe = std::getenv("VELMORA_STARTUP_PROBE");
    const bool xserver = probe && std::string(probe) == "xserver";
    if (xserver) {
        ::unsetenv("QT_QPA_GENERIC_PLUGINS");
        ::setenv("LD_PRELOAD", (BinaryDir() + "/probe/velmora_xflushprobe.so").c_str(), 1);
    }
    const char* tableInk = std::getenv("VELMORA_TABLE_INK");
    const std::string ink = tableInk ? tableInk : "5000";
    std::vector<Program> programs = ProgramsToRun(argc, argv, VELMORA_SAMPLE);
    std::printf("probe: %s\n", xserver ? "the X server's first whole frame (table drawn), preloaded"
                                       : "Qt's first flush of the first exposed window (generic plugin)");
    // Milliseconds from just before the spawn to the program's marker.
    const auto measure = [&](const Program& p) -> double {
        if (xserver) ::setenv("VELMORA_XPROBE_INK", ink.c_str(), 1);
        long long start = 0;
        const long long mark = RunProbed(p, start);
        return mark > start ? static_cast<double>(mark - start) / 1e6 : -1;
    };
    if (!RunRounds(programs, runs, "velmora_startup_bench", measure)) return 1;
    PrintTable(programs, "ms");
    return 0;
}
