#include "app/cli.h"

#include "core/hostcodetable.h"
#include "core/message.h"
#include "core/settings.h"
#include "core/tabledump.h"
#include "res/strings.h"

#include <cstdio>
#include <string>

namespace velmora {
namespace {

// Messages go to stderr, with the line breaks a terminal wants.
class StderrSink : public MessageSink {
public:
    void ShowMessage(const Message& message) override {
        const std::string text = ToDisplayLineBreaks(FormatMessageText(message));
        std::fprintf(stderr, "%s\n", text.c_str());
    }
};

bool WriteStdout(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

int Dump(const std::string& file) {
    const std::string dir = GetProgramDir();
    const Settings settings = Settings::Load(dir + kSettingsFileName);
    HostCodeTable table;
    StderrSink sink;
    if (table.LoadTblFile(file, settings.GetHostCodeTblFileSize(), dir + kTempTblName, sink) !=
        LoadResult::Loaded)
        return kExitFailed;
    return WriteStdout(DumpTable(table)) ? kExitOk : kExitFailed;
}

}  // namespace

int RunCommandLineJob(const CommandLine& cl) {
    switch (cl.mode) {
        case CommandLine::Mode::Help:
            return WriteStdout(LoadString(IDS_CLI_USAGE)) ? kExitOk : kExitFailed;
        case CommandLine::Mode::Version:
            return WriteStdout("velmora " VELMORA_VERSION "\n") ? kExitOk : kExitFailed;
        case CommandLine::Mode::Dump:
            return Dump(cl.file);
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
            break;
    }
    std::fputs(FormatText(LoadString(IDS_CLI_BAD_ARGUMENTS), {cl.error}).c_str(), stderr);
    return kExitUsage;
}

}  // namespace velmora
