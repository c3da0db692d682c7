#include "app/cli.h"
#include "app/commandline.h"
#include "res/strings.h"

#include <cstdio>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace velmora;
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.mode != CommandLine::Mode::Window) return RunCommandLineJob(cl);
    // The main window is still to come: until then a start without a job shows the usage.
    std::fputs(LoadString(IDS_CLI_USAGE), stderr);
    return kExitUsage;
}
