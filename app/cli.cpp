#include "app/cli.h"

#include "core/cp932.h"
#include "core/hostcodetable.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/message.h"
#include "core/reading.h"
#include "core/safefile.h"
#include "core/settings.h"
#include "core/tabledump.h"
#include "res/strings.h"

#include <cstdio>
#include <string>

namespace velmora {
namespace {

// Writes `text` to standard output; a failure is said on stderr.
bool WriteStdout(const std::string& text) {
    std::string error;
    if (WriteFileContents(std::string(kStandardOutputName), text, &error)) return true;
    StderrSink().ShowMessage(Message(IDS_CLI_STDOUT_WRITE_FAILED, {error}));
    return false;
}

bool Load(const std::string& file, HostCodeTable& table, MessageSink& sink) {
    Settings settings;
    return LoadTableForJob(file, table, settings, sink);
}

int Dump(const std::string& file) {
    HostCodeTable table;
    StderrSink sink;
    if (!Load(file, table, sink)) return kExitFailed;
    return WriteStdout(DumpTable(table)) ? kExitOk : kExitFailed;
}

int Find(const std::string& text, const std::string& file) {
    HostCodeTable table;
    StderrSink sink;
    if (!Load(file, table, sink)) return kExitFailed;
    const auto bytes = Utf8ToCp932(text);
    if (!bytes || !IsValidSearchText(*bytes)) {
        sink.ShowMessage(Message(IDS_SEARCH_TEXT_BAD));
        return kExitUsage;
    }
    const KanjiSearchResult result = FindKanji(table.DispTable(), table.DispTableSize(), *bytes);
    if (result.index < 0) {
        sink.ShowMessage(KanjiNotFoundMessage(text));
        return kExitFailed;
    }
    return WriteStdout(TextOf(KanjiFoundMessage(result))) ? kExitOk : kExitFailed;
}

int Reading(const std::string& host, const std::string& file) {
    HostCodeTable table;
    Settings settings;
    StderrSink sink;
    if (!LoadTableForJob(file, table, settings, sink)) return kExitFailed;
    // Four hex digits; 4040, the host space, is the cell of 0x4140.
    const int code = HexToInt(host);
    const int index = HostCodeToIndex(code == kSpaceHostCode ? kFirstHostCode : code);
    KanjidicConverter converter(settings.GetKanjidicFile());
    const auto message = ReadingMessage(index, table, converter);
    if (!message) return kExitFailed;
    return WriteStdout(TextOf(*message)) ? kExitOk : kExitFailed;
}

}  // namespace

void StderrSink::ShowMessage(const Message& message) { std::fputs(TextOf(message).c_str(), stderr); }

std::string TextOf(const Message& message) { return ToDisplayLineBreaks(FormatMessageText(message)) + "\n"; }

bool LoadTableForJob(const std::string& file, HostCodeTable& table, Settings& settings, MessageSink& sink) {
    const std::string dir = GetProgramDir();
    settings = Settings::Load(dir + kSettingsFileName);
    return table.LoadTblFile(file, settings.GetHostCodeTblFileSize(), dir + kTempTblName, sink) == LoadResult::Loaded;
}

int RunCommandLineJob(const CommandLine& cl) {
    switch (cl.mode) {
        case CommandLine::Mode::Help:
            return WriteStdout(LoadString(IDS_CLI_USAGE)) ? kExitOk : kExitFailed;
        case CommandLine::Mode::Version:
            return WriteStdout("velmora " VELMORA_VERSION "\n") ? kExitOk : kExitFailed;
        case CommandLine::Mode::Dump:
            return Dump(cl.file);
        case CommandLine::Mode::Find:
            return Find(cl.value, cl.file);
        case CommandLine::Mode::Reading:
            return Reading(cl.value, cl.file);
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Pdf:
            break;
    }
    std::fputs(FormatText(LoadString(IDS_CLI_BAD_ARGUMENTS), {cl.error}).c_str(), stderr);
    return kExitUsage;
}

}  // namespace velmora
