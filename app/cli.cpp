#include "app/cli.h"

#include "core/cp932.h"
#include "core/hostcodetable.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/message.h"
#include "core/reading.h"
#include "core/settings.h"
#include "core/tabledump.h"
#include "core/userplaces.h"
#include "res/strings.h"
#include "res/version.h"

#include <cstdio>
#include <string>

namespace velmora {
namespace {

bool WriteStdout(const std::string& text) {
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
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
    StderrSink sink;
    if (!Load(file, table, sink)) return kExitFailed;
    // Four hex digits; 4040, the host space, is the cell of 0x4140.
    const int code = HexToInt(host);
    const int index = HostCodeToIndex(code == kSpaceHostCode ? kFirstHostCode : code);
    KanjidicConverter converter;
    const auto message = ReadingMessage(index, table, converter);
    if (!message) return kExitFailed;
    return WriteStdout(TextOf(*message)) ? kExitOk : kExitFailed;
}

}  // namespace

void StderrSink::ShowMessage(const Message& message) { std::fputs(TextOf(message).c_str(), stderr); }

std::string TextOf(const Message& message) { return ToDisplayLineBreaks(FormatMessageText(message)) + "\n"; }

bool LoadTableForJob(const std::string& file, HostCodeTable& table, Settings& settings, MessageSink& sink) {
    const UserPlaces places = FindUserPlaces();
    settings = RunSettingsStep(places);
    if (const auto refused = MakeScratchFolder(places)) {
        sink.ShowMessage(*refused);
        return false;
    }
    return table.LoadTblFile(file, settings.GetHostCodeTblFileSize(), places.TempTblPath(), sink) == LoadResult::Loaded;
}

int RunCommandLineJob(const CommandLine& cl) {
    switch (cl.mode) {
        case CommandLine::Mode::Help:
            return WriteStdout(LoadString(IDS_CLI_USAGE)) ? kExitOk : kExitFailed;
        case CommandLine::Mode::Version: {
            const UserPlaces places = FindUserPlaces();
            const std::string text =
                FormatText(LoadString(IDS_CLI_VERSION), {kVersion, places.settingsFile, places.scratchFolder});
            return WriteStdout(text) ? kExitOk : kExitFailed;
        }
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
