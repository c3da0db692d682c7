// The window module's entry point: the window program, or --pdf.

#include "app/commandline.h"
#include "app/pdfjob.h"
#include "app/velmoraapp.h"
#include "app/windowmodule.h"
#include "res/language.h"

#include <string>
#include <vector>

extern "C" __attribute__((visibility("default"))) int velmora_window_main(int argc, char** argv) {
    using namespace velmora;
    static_assert(std::is_same_v<decltype(&velmora_window_main), WindowModuleEntry>);
    SetLanguage(ChooseLanguage());  // the module's own copy of the texts
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (cl.mode == CommandLine::Mode::Pdf) return RunPdfJob(argc, argv, cl);
    return CVelmoraApp::Run(argc, argv, cl.file);
}
