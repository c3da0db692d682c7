#pragma once

// What the start-up and memory benchmarks share: running a program in a fresh
// process with the probe of this folder (firstflushprobe.cpp) loaded through
// Qt's generic plugin variables, reading the one number the probe prints, and
// taking turns between programs.

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

extern char** environ;

namespace velmora::bench {

inline long long NowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> values;
};

// Runs `p` to its end; the number it printed, and in `start` the time just
// before the spawn. Negative when it failed or printed none.
inline long long RunProbed(const Program& p, long long& start) {
    int out[2];
    if (::pipe(out) != 0) return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args;
    for (const std::string& a : p.argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    start = NowNs();
    const int rc = ::posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    if (rc != 0) {
        ::close(out[0]);
        return -1;
    }
    std::string text;
    char buf[256];
    for (ssize_t n; (n = ::read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || text.empty()) return -1;
    return std::atoll(text.c_str());
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

inline std::string BinaryDir() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string s(path, static_cast<std::size_t>(n));
    return s.substr(0, s.rfind('/'));
}

// Checks for a display and puts the probe into the environment the programs
// inherit; false (said on stderr) when there is no display.
inline bool SetUpProbe(const char* name) {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "%s: needs a display; run it under xvfb-run -a\n", name);
        return false;
    }
    // The probe: Qt looks for generic plugins in the "generic" folder of each plugin path.
    std::string pluginPath = BinaryDir() + "/probe";
    if (const char* old = std::getenv("QT_PLUGIN_PATH"); old && *old) pluginPath += std::string(":") + old;
    ::setenv("QT_PLUGIN_PATH", pluginPath.c_str(), 1);
    ::setenv("QT_QPA_GENERIC_PLUGINS", "velmorafirstflush", 1);
    // A runtime folder of its own: a window the user has open elsewhere would
    // otherwise take each start over as its second start.
    static char dir[] = "/tmp/velmora-probe-XXXXXX";
    if (!::mkdtemp(dir)) {
        std::perror("velmora probe: runtime folder");
        return false;
    }
    ::setenv("XDG_RUNTIME_DIR", dir, 1);
    return true;
}

// The bare window, then the programs named on the command line from argv[2]
// on (each with `sample`), or build/velmora when none is named. The bare
// window draws the characters of the cells the program's grid shows first,
// from `sample`, at the program's first window size (VELMORA_BARE_SIZE,
// 569x488 unless set) in the face the program draws for its configured one
// (VELMORA_BARE_FACE, IPAMincho unless set: "IBM MINCHO" is not installed,
// and Qt draws its substitute IPAMincho).
inline std::vector<Program> ProgramsToRun(int argc, char** argv, const char* sample) {
    const std::string bin = BinaryDir();
    const char* face = std::getenv("VELMORA_BARE_FACE");
    const char* size = std::getenv("VELMORA_BARE_SIZE");
    std::vector<Program> programs;
    programs.push_back({"bare window",
                        {bin + "/velmora_minimal_window", sample, face ? face : "IPAMincho", size ? size : "569x488"},
                        {}});
    if (argc > 2) {
        for (int i = 2; i < argc; ++i) programs.push_back({argv[i], {argv[i], sample}, {}});
    } else {
        programs.push_back({"velmora", {bin + "/../velmora", sample}, {}});
    }
    return programs;
}

// One unmeasured round (the files the programs map come into the page cache,
// as for any program a user starts a second time), then `runs` rounds in
// which each program's `measure` is recorded, the order alternating each
// round so that none always runs after another. False when a program fails
// the first round.
inline bool RunRounds(std::vector<Program>& programs, int runs, const char* name,
                      const std::function<double(const Program&)>& measure) {
    for (Program& p : programs)
        if (measure(p) < 0) {
            std::fprintf(stderr, "%s: %s did not report\n", name, p.label.c_str());
            return false;
        }
    for (int r = 0; r < runs; ++r)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            Program& p = programs[r % 2 ? programs.size() - 1 - k : k];
            const double value = measure(p);
            if (value >= 0) p.values.push_back(value);
        }
    return true;
}

// The medians, the least and the most of each program, and each median
// against the bare window's.
inline void PrintTable(const std::vector<Program>& programs, const char* unit) {
    const double base = Median(programs[0].values);
    std::printf("%-40s %6s %10s %10s %10s %7s\n", "program", "runs", ("median " + std::string(unit)).c_str(),
                ("min " + std::string(unit)).c_str(), ("max " + std::string(unit)).c_str(), "ratio");
    for (const Program& p : programs) {
        if (p.values.empty()) continue;
        const double median = Median(p.values);
        std::printf("%-40s %6zu %10.2f %10.2f %10.2f %6.2fx\n", p.label.c_str(), p.values.size(), median,
                    *std::min_element(p.values.begin(), p.values.end()),
                    *std::max_element(p.values.begin(), p.values.end()), median / base);
    }
}

}  // namespace velmora::bench
