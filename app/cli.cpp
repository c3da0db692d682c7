#include "app/cli.h"

#include "core/cellcontent.h"
#include "core/cellsearch.h"
#include "core/cp932.h"
#include "core/gotohostcode.h"
#include "core/hostcodetable.h"
#include "core/kanjidic.h"
#include "core/kanjisearch.h"
#include "core/message.h"
#include "core/reading.h"
#include "core/settings.h"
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

// Every cell `query` finds; a reading is looked up in KANJIDIC.
std::vector<int> FindAllInTable(const HostCodeTable& table, const SearchQuery& query) {
    if (query.form != SearchForm::Reading) return FindAllCells(table, query, ReadingIndex{});
    KanjidicConverter converter;
    return FindAllCells(table, query, ReadingIndex::Build(table, converter));
}

int Find(const std::string& text, const std::string& file) {
    StderrSink sink;
    // The text is checked before anything is loaded.
    const SearchQuery query = ParseSearchText(text);
    if (!query.IsValid()) {
        sink.ShowMessage(Message(query.error));
        return kExitUsage;
    }
    HostCodeTable table;
    if (!Load(file, table, sink)) return kExitFailed;
    if (query.form != SearchForm::PcCode) {
        const std::vector<int> found = FindAllInTable(table, query);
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
    const SearchQuery query = ParseSearchText(text);
    if (!query.IsValid()) {
        sink.ShowMessage(Message(query.error));
        return kExitUsage;
    }
    HostCodeTable table;
    if (!Load(file, table, sink)) return kExitFailed;
    const std::vector<int> found = FindAllInTable(table, query);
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
        case CommandLine::Mode::FindAll:
            return FindAll(cl.value, cl.file);
        case CommandLine::Mode::GoTo:
            return GoTo(cl.value, cl.file);
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Pdf:
            break;
    }
    std::fputs(FormatText(LoadString(IDS_CLI_BAD_ARGUMENTS), {cl.error}).c_str(), stderr);
    return kExitUsage;
}

}  // namespace velmora
