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

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

extern char** environ;

namespace {

long long NowNs() {
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

struct Program {
    std::string label;
    std::vector<std::string> argv;
    std::vector<double> ms;
};

// Milliseconds from just before the spawn to the program's marker, or a negative value.
double RunOnce(const Program& p) {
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
    const long long start = NowNs();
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
    const long long mark = std::atoll(text.c_str());
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || mark <= start) return -1;
    return static_cast<double>(mark - start) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

std::string BinaryDir() {
    char path[4096];
    const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string s(path, static_cast<std::size_t>(n));
    return s.substr(0, s.rfind('/'));
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::fputs("velmora_startup_bench: needs a display; run it under xvfb-run -a\n", stderr);
        return 2;
    }
    const std::string bin = BinaryDir();
    // The probe: Qt looks for generic plugins in the "generic" folder of each plugin path.
    std::string pluginPath = bin + "/probe";
    if (const char* old = std::getenv("QT_PLUGIN_PATH"); old && *old) pluginPath += std::string(":") + old;
    ::setenv("QT_PLUGIN_PATH", pluginPath.c_str(), 1);
    ::setenv("QT_QPA_GENERIC_PLUGINS", "velmorafirstflush", 1);
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        static char dir[] = "/tmp/velmora-startup-XXXXXX";
        if (::mkdtemp(dir)) ::setenv("XDG_RUNTIME_DIR", dir, 1);
    }
    std::vector<Program> programs;
    programs.push_back({"bare window", {bin + "/velmora_minimal_window"}, {}});
    if (argc > 2) {
        for (int i = 2; i < argc; ++i) programs.push_back({argv[i], {argv[i], VELMORA_SAMPLE}, {}});
    } else {
        programs.push_back({"velmora", {bin + "/../velmora", VELMORA_SAMPLE}, {}});
    }
    // One unmeasured round first: the files the programs map come into the page cache,
    // as for any program a user starts a second time.
    for (Program& p : programs)
        if (RunOnce(p) < 0) {
            std::fprintf(stderr, "velmora_startup_bench: %s did not report its first flush\n", p.label.c_str());
            return 1;
        }
    for (int r = 0; r < runs; ++r)
        for (std::size_t k = 0; k < programs.size(); ++k) {
            // Alternate the order each round, so neither always runs after the other.
            Program& p = programs[r % 2 ? programs.size() - 1 - k : k];
            const double ms = RunOnce(p);
            if (ms >= 0) p.ms.push_back(ms);
        }
    const double base = Median(programs[0].ms);
    std::printf("%-40s %6s %10s %10s %10s %7s\n", "program", "runs", "median ms", "min ms", "max ms", "ratio");
    for (const Program& p : programs) {
        if (p.ms.empty()) continue;
        const double median = Median(p.ms);
        std::printf("%-40s %6zu %10.2f %10.2f %10.2f %6.2fx\n", p.label.c_str(), p.ms.size(), median,
                    *std::min_element(p.ms.begin(), p.ms.end()), *std::max_element(p.ms.begin(), p.ms.end()),
                    median / base);
    }
    return 0;
}
