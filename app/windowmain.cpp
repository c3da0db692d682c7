// The window module's entry point: the window program, or --pdf.

#include "app/pdfjob.h"
#include "app/velmoraapp.h"
#include "app/windowmodule.h"

#include <type_traits>

// The program's core is the module's: the language is set and the command line parsed once, by the program.
extern "C" __attribute__((visibility("default"))) int velmora_window_main(int argc, char** argv,
                                                                          const velmora::CommandLine& cl) {
    using namespace velmora;
    static_assert(std::is_same_v<decltype(&velmora_window_main), WindowModuleEntry>);
    if (cl.mode == CommandLine::Mode::Pdf) return RunPdfJob(argc, argv, cl);
    if (cl.mode == CommandLine::Mode::Report) return RunReportPdfJob(argc, argv, cl);
    return VelmoraApp::Run(argc, argv, cl.file);
}
