#include "app/cli.h"

#include "core/cellcontent.h"
#include "core/cellsearch.h"
#include "core/cp932.h"
#include "core/gotohostcode.h"
#include "core/hostcodetable.h"
#include "core/hostdataconverter.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/message.h"
#include "core/posixfile.h"
#include "core/reading.h"
#include "core/safefile.h"
#include "core/settings.h"
#include "core/standardmapping.h"
#include "core/tablecompare.h"
#include "core/tabledump.h"
#include "core/tableexport.h"
#include "core/textescape.h"
#include "core/ucmexport.h"
#include "core/userplaces.h"
#include "res/strings.h"
#include "res/version.h"

#include <fcntl.h>
#include <unistd.h>
#include <cerrno>
#include <cstdio>
#include <ctime>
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

int UsageError(const std::string& what) {
    std::fputs(FormatText(LoadString(IDS_CLI_BAD_ARGUMENTS), {EscapeField(what)}).c_str(), stderr);
    return kExitUsage;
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

// The search text checked (a usage error whatever the table), then FILE loaded:
// kExitOk, or the status to end with.
int PrepareSearch(const std::string& text, const std::string& file, SearchQuery& query, HostCodeTable& table,
                  Settings& settings, MessageSink& sink) {
    query = ParseSearchText(text);
    if (!query.IsValid()) {
        sink.ShowMessage(Message(query.error));
        return kExitUsage;
    }
    return LoadTableForJob(file, table, settings, sink) ? kExitOk : kExitFailed;
}

// Every cell `query` finds; a reading is looked up in the KANJIDIC the settings name.
std::vector<int> FindAllInTable(const HostCodeTable& table, const SearchQuery& query, const Settings& settings) {
    if (query.form != SearchForm::Reading) return FindAllCells(table, query, ReadingIndex{});
    KanjidicConverter converter(settings.GetKanjidicFile());
    return FindAllCells(table, query, ReadingIndex::Build(table, converter));
}

int Find(const std::string& text, const std::string& file) {
    StderrSink sink;
    SearchQuery query;
    HostCodeTable table;
    Settings settings;
    if (const int status = PrepareSearch(text, file, query, table, settings, sink); status != kExitOk) return status;
    if (query.form != SearchForm::PcCode) {
        const std::vector<int> found = FindAllInTable(table, query, settings);
        if (found.empty()) {
            sink.ShowMessage(NotFoundMessage(query));
            return kExitFailed;
        }
        return WriteStdout(TextOf(CellFoundMessage(table, found.front()))) ? kExitOk : kExitFailed;
    }
    const KanjiSearchResult result = FindKanji(table.DispTable(), table.DispTableSize(), *Utf8ToCp932(text));
    if (result.index < 0) {
        sink.ShowMessage(KanjiNotFoundMessage(text));
        return kExitFailed;
    }
    return WriteStdout(TextOf(KanjiFoundMessage(result))) ? kExitOk : kExitFailed;
}

int FindAll(const std::string& text, const std::string& file) {
    StderrSink sink;
    SearchQuery query;
    HostCodeTable table;
    Settings settings;
    if (const int status = PrepareSearch(text, file, query, table, settings, sink); status != kExitOk) return status;
    const std::vector<int> found = FindAllInTable(table, query, settings);
    if (found.empty()) {
        sink.ShowMessage(NotFoundMessage(query));
        return kExitFailed;
    }
    std::string lines;
    for (int index : found) lines += DumpLine(DescribeCell(table, index));
    return WriteStdout(lines) ? kExitOk : kExitFailed;
}

int GoTo(const std::string& host, const std::string& file) {
    StderrSink sink;
    const GoToTarget target = ParseGoToText(host);
    if (target.error) {
        sink.ShowMessage(*target.error);
        return target.error->id == IDS_GOTO_TEXT_BAD ? kExitUsage : kExitFailed;
    }
    HostCodeTable table;
    if (!Load(file, table, sink)) return kExitFailed;
    return WriteStdout(DumpLine(DescribeCell(table, target.index))) ? kExitOk : kExitFailed;
}

int Reading(const std::string& host, const std::string& file) {
    // Four hex digits, checked before the load; a code with no cell has nothing to read.
    if (host.size() != 4 || HexToInt(host) < 0) return UsageError(host);
    HostCodeTable table;
    Settings settings;
    StderrSink sink;
    if (!LoadTableForJob(file, table, settings, sink)) return kExitFailed;
    const int index = CellOfHostCode(HexToInt(host));
    KanjidicConverter converter(settings.GetKanjidicFile());
    const auto message = ReadingMessage(index, table, converter);
    if (!message) return kExitFailed;
    return WriteStdout(TextOf(*message)) ? kExitOk : kExitFailed;
}

int Export(const CommandLine& cl) {
    HostCodeTable table;
    Settings settings;
    StderrSink sink;
    if (!LoadTableForJob(cl.file, table, settings, sink)) return kExitFailed;
    KanjidicConverter dictionary(settings.GetKanjidicFile());
    ExportOptions options;
    if (cl.readings) options.readings = &dictionary;
    // makeconv names a converter after its source file.
    options.codeSetName = ConverterNameFor(cl.value == "-" ? table.TblFilePath() : cl.value);
    options.programVersion = kVersion;
    options.exportTime = std::time(nullptr);
    if (const auto failed = SaveExport(table, cl.value, *ParseExportFormat(cl.format), options)) {
        sink.ShowMessage(*failed);
        return kExitFailed;
    }
    return kExitOk;
}

int Convert(const CommandLine& cl) {
    HostCodeTable table;
    StderrSink sink;
    if (!Load(cl.file, table, sink)) return kExitFailed;
    const std::string input = cl.input.empty() ? "-" : cl.input;
    UniqueFd file;
    if (input != "-") {
        file = UniqueFd(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.valid()) {
            sink.ShowMessage(Message(IDS_HOSTDATA_OPEN_FAILED, {input, ErrnoText(errno)}));
            return kExitFailed;
        }
    }
    HostDataConverter converter(table, cl.encoding == "cp932" ? OutputEncoding::Cp932 : OutputEncoding::Utf8);
    SafeFile out;
    out.Open(std::string(kStandardOutputName));
    int error = 0;
    switch (ConvertStream(converter, file.valid() ? file.get() : STDIN_FILENO, out.Fd(), error)) {
        case StreamStatus::ReadFailed:
            sink.ShowMessage(Message(IDS_HOSTDATA_READ_FAILED, {input, ErrnoText(error)}));
            return kExitFailed;
        case StreamStatus::WriteFailed:
            sink.ShowMessage(Message(IDS_CLI_STDOUT_WRITE_FAILED, {ErrnoText(error)}));
            return kExitFailed;
        case StreamStatus::Ok: out.Commit(); break;
    }
    const ConversionStats& stats = converter.Stats();
    auto number = [](unsigned long long n) { return MsgArg(static_cast<long long>(n)); };
    if (stats.substitutions == 0) {
        sink.ShowMessage(
            Message(IDS_CONVERT_DONE, {number(stats.bytesIn), number(stats.characters)}, MsgIcon::Information));
        return kExitOk;
    }
    sink.ShowMessage(Message(IDS_CONVERT_SUBSTITUTED, {number(stats.bytesIn), number(stats.characters),
                                                       number(stats.substitutions), number(stats.firstSubstitution)}));
    return kExitFailed;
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
    const TableComparison comparison(table, reference,
                                     other ? otherTable.TblFilePath() : LoadString(IDS_STANDARD_MAPPING));
    if (!WriteStdout(DiffLines(table, reference, comparison))) return kTrouble;
    return comparison.Differences().empty() ? kNoDifference : kDifferences;
}

}  // namespace

void StderrSink::ShowMessage(const Message& message) { std::fputs(TextOf(message).c_str(), stderr); }

std::string TextOf(const Message& message) {
    // What a message quotes (a cell's character, a typed text, a path) reaches
    // the terminal escaped; the line breaks of the message's own text stay.
    Message shown = message;
    for (MsgArg& arg : shown.args)
        if (auto* text = std::get_if<std::string>(&arg)) *text = EscapeField(*text);
    return ToDisplayLineBreaks(FormatMessageText(shown)) + "\n";
}

bool LoadTableForJob(const std::string& file, HostCodeTable& table, Settings& settings, MessageSink& sink) {
    const UserPlaces places = FindUserPlaces();
    settings = RunSettingsStep(places);
    if (settings.NotRepaired()) sink.ShowMessage(*settings.NotRepaired());
    if (const auto refused = MakeScratchFolder(places)) {
        sink.ShowMessage(*refused);
        return false;
    }
    return table.LoadTblFile(file, settings.GetHostCodeTblFileSize(), places.TempTblPath(), sink) == LoadResult::Loaded;
}

int RunCommandLineJob(const CommandLine& cl) {
    if (const auto same = StandardOutputIsInput(InputsOfStandardOutputJob(cl))) {
        StderrSink().ShowMessage(*same);
        return kExitFailed;
    }
    switch (cl.mode) {
        case CommandLine::Mode::Help: return WriteStdout(LoadString(IDS_CLI_USAGE)) ? kExitOk : kExitFailed;
        case CommandLine::Mode::Version: {
            const UserPlaces places = FindUserPlaces();
            const std::string text =
                FormatText(LoadString(IDS_CLI_VERSION), {kVersion, places.settingsFile, places.scratchFolder});
            return WriteStdout(text) ? kExitOk : kExitFailed;
        }
        case CommandLine::Mode::Dump: return Dump(cl.file);
        case CommandLine::Mode::Find: return Find(cl.value, cl.file);
        case CommandLine::Mode::Reading: return Reading(cl.value, cl.file);
        case CommandLine::Mode::Export: return Export(cl);
        case CommandLine::Mode::Convert: return Convert(cl);
        case CommandLine::Mode::Diff: return Diff(cl.file, cl.other);
        case CommandLine::Mode::FindAll: return FindAll(cl.value, cl.file);
        case CommandLine::Mode::GoTo: return GoTo(cl.value, cl.file);
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Pdf: break;
    }
    return UsageError(cl.error);
}

}  // namespace velmora
