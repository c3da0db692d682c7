#include "app/cli.h"

#include "core/cp932.h"
#include "core/hostcodetable.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/message.h"
#include "core/reading.h"
#include "core/settings.h"
#include "core/standardmapping.h"
#include "core/tablecompare.h"
#include "core/tabledump.h"
#include "res/strings.h"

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

// FILE against OTHER or the standard mapping; the statuses of diff(1).
int Diff(const std::string& file, const std::optional<std::string>& other) {
    constexpr int kNoDifference = 0, kDifferences = 1, kTrouble = 2;
    HostCodeTable table;
    Settings settings;
    StderrSink sink;
    if (!LoadTableForJob(file, table, settings, sink)) return kTrouble;
    HostCodeTable otherTable;
    if (other && otherTable.LoadTblFileReadOnly(*other, settings.GetHostCodeTblFileSize(), sink) != LoadResult::Loaded)
        return kTrouble;
    const HostCodeTable& reference = other ? otherTable : StandardMapping();
    if (!reference.HasTable()) {
        sink.ShowMessage(Message(IDS_STANDARD_MAPPING_FAILED));
        return kTrouble;
    }
    const TableComparison comparison(table, reference, other ? otherTable.TblFilePath() : LoadString(IDS_STANDARD_MAPPING));
    if (!WriteStdout(DiffLines(table, reference, comparison))) return kTrouble;
    return comparison.Differences().empty() ? kNoDifference : kDifferences;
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
        case CommandLine::Mode::Diff:
            return Diff(cl.file, cl.other);
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Pdf:
            break;
    }
    std::fputs(FormatText(LoadString(IDS_CLI_BAD_ARGUMENTS), {cl.error}).c_str(), stderr);
    return kExitUsage;
}

}  // namespace velmora
