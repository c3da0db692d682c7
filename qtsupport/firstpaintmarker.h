#pragma once
// A benchmark hook: with VELMORA_FIRST_PAINT_EXIT=1 in the environment, the
// first call prints the CLOCK_MONOTONIC time in nanoseconds on a line of its
// own and ends the process at once. bench/startup_bench calls it from the
// program and from a bare window alike, at the end of their first real paint.

#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace velmora {

inline void ExitAtFirstPaintIfBenchmarked() {
    static const bool asked = [] {
        const char* v = std::getenv("VELMORA_FIRST_PAINT_EXIT");
        return v && v[0] == '1';
    }();
    if (!asked) return;
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("%lld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec);
    std::fflush(stdout);
    std::_Exit(0);
}

}  // namespace velmora
