#include "app/cli.h"
#include "app/commandline.h"
#include "app/windowmodule.h"
#include "core/system/safefile.h"
#include "res/language.h"
#include "res/strings.h"

#include <new>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using namespace velmora;
    SetLanguage(ChooseLanguage());
    const CommandLine cl = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    // A form that writes to standard output never writes into one of its inputs.
    if (const auto same = StandardOutputIsInput(InputsOfStandardOutputJob(cl))) {
        StderrSink().ShowMessage(*same);
        return kExitFailed;
    }
    // The window module and the settings file are found beside the program: never in a guessed folder.
    if (const auto refused = ProgramDirRefusal(cl)) {
        StderrSink().ShowMessage(*refused);
        return kExitUsage;
    }
    if (cl.mode == CommandLine::Mode::Window || cl.mode == CommandLine::Mode::Pdf ||
        (cl.mode == CommandLine::Mode::Report && cl.reportFormat == ReportFormat::Pdf))
        return RunWindowModule(argc, argv, cl);
    // Memory that runs out anywhere in a job is a message and status 2, never an abort.
    try {
        return RunCommandLineJob(cl);
    } catch (const std::bad_alloc&) {
        StderrSink().ShowMessage(Message(IDS_OUT_OF_MEMORY));
        return kExitUsage;
    }
}
