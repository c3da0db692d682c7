#include "app/cli.h"
#include "app/commandline.h"
#include "app/pdfjob.h"
#include "app/velmoraapp.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace velmora;
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.mode == CommandLine::Mode::Pdf) return RunPdfJob(argc, argv, cl);
    if (cl.mode != CommandLine::Mode::Window) return RunCommandLineJob(cl);
    return CVelmoraApp::Run(argc, argv, cl.file);
}
