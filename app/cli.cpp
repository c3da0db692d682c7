#include "app/cli.h"

#include "core/codes/pccode.h"
#include "core/codes/textescape.h"
#include "core/exchange/tableimport.h"
#include "core/search/kanjisearch.h"
#include "core/session/tablesession.h"
#include "core/settings/userplaces.h"
#include "core/system/message.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "core/table/cellcontent.h"
#include "core/table/tabledump.h"
#include "core/table/tablesave.h"
#include "res/strings.h"
#include "res/version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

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

int Dump(const std::string& file) {
    StderrSink sink;
    const auto session = LoadForJob(file, sink);
    if (!session) return kExitFailed;
    return WriteStdout(DumpTable(session->Table())) ? kExitOk : kExitFailed;
}

// The search text checked (a usage error whatever the table), then FILE
// loaded and searched: every host code found, or the status to end with.
std::variant<std::vector<int>, int> FindInFile(const std::string& text, const std::string& file,
                                               std::optional<TableSession>& session, MessageSink& sink) {
    const SearchQuery query = ParseSearchText(text);
    if (!query.IsValid()) {
        sink.ShowMessage(Message(query.error));
        return kExitUsage;
    }
    session = LoadForJob(file, sink);
    if (!session) return kExitFailed;
    std::vector<int> found = session->FindAll(query);
    if (found.empty()) {
        sink.ShowMessage(NotFoundMessage(query));
        return kExitFailed;
    }
    return found;
}

int Find(const std::string& text, const std::string& file) {
    StderrSink sink;
    std::optional<TableSession> session;
    const auto found = FindInFile(text, file, session, sink);
    if (const int* status = std::get_if<int>(&found)) return *status;
    const int first = std::get<std::vector<int>>(found).front();
    return WriteStdout(TextOf(CellFoundMessage(session->Table(), first))) ? kExitOk : kExitFailed;
}

int FindAll(const std::string& text, const std::string& file) {
    StderrSink sink;
    std::optional<TableSession> session;
    const auto found = FindInFile(text, file, session, sink);
    if (const int* status = std::get_if<int>(&found)) return *status;
    std::string lines;
    for (const int code : std::get<std::vector<int>>(found))
        lines += DumpLine(DescribeHostCode(session->Table(), code));
    return WriteStdout(lines) ? kExitOk : kExitFailed;
}

int GoTo(const std::string& host, const std::string& file) {
    StderrSink sink;
    const GoToTarget target = ParseGoToText(host);
    if (target.error) {
        sink.ShowMessage(*target.error);
        return target.error->id == IDS_GOTO_TEXT_BAD ? kExitUsage : kExitFailed;
    }
    const auto session = LoadForJob(file, sink);
    if (!session) return kExitFailed;
    const CellContent cell = target.IsBeyondGrid() ? DescribeHostCode(session->Table(), target.hostCode)
                                                   : DescribeCell(session->Table(), target.index);
    if (cell.kind == CellKind::Outside) {
        sink.ShowMessage(*session->GoTo(target).message);
        return kExitFailed;
    }
    return WriteStdout(DumpLine(cell)) ? kExitOk : kExitFailed;
}

int Reading(const std::string& host, const std::string& file) {
    // Four hex digits, checked before the load; a code with no cell has nothing to read.
    if (host.size() != 4 || HexToInt(host) < 0) return UsageError(host);
    StderrSink sink;
    const auto session = LoadForJob(file, sink);
    if (!session) return kExitFailed;
    const auto message = session->ReadingOf(CellOfHostCode(HexToInt(host)));
    if (!message) return kExitFailed;
    return WriteStdout(TextOf(*message)) ? kExitOk : kExitFailed;
}

// --code-page N, where given.
void UseCodePage(TableSession& session, const CommandLine& cl) {
    if (cl.codePage) session.SetCodePage(static_cast<HostCodePage>(*cl.codePage));
}

int Export(const CommandLine& cl) {
    StderrSink sink;
    auto session = LoadForJob(cl.file, sink);
    if (!session) return kExitFailed;
    UseCodePage(*session, cl);
    if (cl.compare && !(cl.other ? session->CompareWithFile(*cl.other, sink) : session->CompareWithStandard(sink)))
        return kExitFailed;
    if (const auto failed = session->Export(cl.value, *ParseExportFormat(cl.format), cl.readings)) {
        sink.ShowMessage(*failed);
        return kExitFailed;
    }
    return kExitOk;
}

int Convert(const CommandLine& cl) {
    StderrSink sink;
    // Read without temp.tbl: conversions (of a file's pieces, say) run side by side.
    std::optional<TableSession> session = TableSession::ForJob();
    if (const auto& refused = session->GetSettings().NotRepaired()) sink.ShowMessage(*refused);
    if (session->LoadReadOnly(cl.file, sink) != LoadResult::Loaded) return kExitFailed;
    const std::string input = cl.input.empty() ? "-" : cl.input;
    UniqueFd file;
    if (input != "-") {
        file = UniqueFd(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.valid()) {
            sink.ShowMessage(Message(IDS_HOSTDATA_OPEN_FAILED, {input, ErrnoText(errno)}));
            return kExitFailed;
        }
    }
    UseCodePage(*session, cl);
    const int inFd = file.valid() ? file.get() : STDIN_FILENO;
    FileConversion how;
    if (cl.recordLength != 0) how.layout = {RecordFormat::Fixed, cl.recordLength};
    if (cl.rdw) how.layout = {RecordFormat::Rdw, 0};
    // A regular file converts on every core (read from its start); a pipe as it comes.
    struct stat info {};
    const bool regular = ::fstat(inFd, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(inFd, 0, SEEK_CUR) == 0;
    how.jobs = regular ? cl.jobs.value_or(std::max(std::thread::hardware_concurrency(), 1u)) : 1;
    if (cl.byteRange) {
        how.start = cl.byteRange->first;
        how.length = cl.byteRange->second;
    }
    SafeFile out;
    out.Open(std::string(kStandardOutputName));
    const ConvertOutcome outcome = session->Convert(
        inFd, input, out.Fd(), cl.encoding == "cp932" ? OutputEncoding::Cp932 : OutputEncoding::Utf8, how);
    if (outcome.streamed) out.Commit();
    sink.ShowMessage(outcome.message);
    if (outcome.recordMessage) sink.ShowMessage(*outcome.recordMessage);
    return outcome.Ok() ? kExitOk : kExitFailed;
}

// FILE against OTHER or the standard mapping; the statuses of diff(1).
int Diff(const CommandLine& cl) {
    const std::string& file = cl.file;
    const std::optional<std::string>& other = cl.other;
    constexpr int kNoDifference = 0, kDifferences = 1, kTrouble = 2;
    StderrSink sink;
    auto session = LoadForJob(file, sink);
    if (!session) return kTrouble;
    UseCodePage(*session, cl);
    if (!(other ? session->CompareWithFile(*other, sink) : session->CompareWithStandard(sink))) return kTrouble;
    if (!WriteStdout(session->DiffLines())) return kTrouble;
    return session->Comparison().Differences().empty() ? kNoDifference : kDifferences;
}

// The findings of FILE, a line each; the statuses of diff(1).
int Check(const std::string& file) {
    constexpr int kNothingFound = 0, kFindings = 1, kTrouble = 2;
    StderrSink sink;
    const auto session = LoadForJob(file, sink);
    if (!session) return kTrouble;
    const CheckOutcome outcome = session->Check();
    if (outcome.problem) {
        sink.ShowMessage(*outcome.problem);
        return kTrouble;
    }
    std::string lines;
    for (const Finding& finding : outcome.findings) lines += FindingLine(session->Table(), finding);
    if (!WriteStdout(lines)) return kTrouble;
    return outcome.findings.empty() ? kNothingFound : kFindings;
}

// FILE with the cells of `cl.assignments` changed, written to OUT; the new
// findings at those cells on stderr. Nothing is written unless every
// assignment is good.
int Set(const CommandLine& cl) {
    constexpr int kWritten = 0, kWrittenWithFindings = 1, kNothingWritten = 2;
    StderrSink sink;
    std::vector<CellAssignment> cells;
    for (const std::string& text : cl.assignments) {
        auto parsed = ParseCellAssignment(text);
        if (const auto* bad = std::get_if<Message>(&parsed)) {
            sink.ShowMessage(*bad);
            return kNothingWritten;
        }
        cells.push_back(std::get<CellAssignment>(parsed));
    }
    if (cells.empty()) {
        std::fputs(LoadString(IDS_CLI_SET_NOTHING), stderr);
        return kNothingWritten;
    }
    auto session = LoadForJob(cl.file, sink);
    if (!session) return kNothingWritten;
    for (const CellAssignment& cell : cells) {
        if (const auto refused = session->SetPcCode(cell.hostCode, cell.pc)) {
            sink.ShowMessage(*refused);
            return kNothingWritten;
        }
    }
    const CheckOutcome found = session->NewFindings(
        {FindingKind::Duplicate, FindingKind::Undecodable, FindingKind::UserArea, FindingKind::NoGlyph});
    if (found.problem) sink.ShowMessage(*found.problem);
    if (SameFile(cl.value, session->Table().TblFilePath()) && session->FileChangedOnDisk()) {
        sink.ShowMessage(Message(IDS_TBL_CHANGED_NOT_SAVED, {session->Table().TblFilePath()}));
        return kNothingWritten;
    }
    if (const auto failed = session->Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kNothingWritten;
    }
    std::string lines;
    for (const Finding& finding : found.findings) lines += FindingLine(session->Table(), finding);
    std::fputs(lines.c_str(), stderr);
    return found.findings.empty() ? kWritten : kWrittenWithFindings;
}

// IN's cells put in BASE (or in undefined cells), written to OUT.
int Import(const CommandLine& cl) {
    constexpr int kWritten = 0, kNothingWritten = 2;
    StderrSink sink;
    TableSession session = TableSession::ForJob();
    if (!session.Import(cl.input, *ParseImportFormat(cl.format), cl.base, sink)) return kNothingWritten;
    if (const auto failed = session.Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kNothingWritten;
    }
    return kWritten;
}

// DIFF's lines applied to BASE, written to OUT; the conflicts on stdout.
int Apply(const CommandLine& cl) {
    constexpr int kWritten = 0, kConflicts = 1, kTrouble = 2;
    StderrSink sink;
    auto session = LoadForJob(cl.file, sink);
    if (!session) return kTrouble;
    const auto applied = session->ApplyDiffFile(cl.input, cl.force, sink);
    if (!applied) return kTrouble;
    const ApplyOutcome& outcome = *applied;
    std::string conflicts;
    for (const ApplyConflict& conflict : outcome.conflicts) conflicts += ConflictLine(conflict);
    if (!WriteStdout(conflicts)) return kTrouble;
    sink.ShowMessage(Message(IDS_APPLY_SUMMARY,
                             {static_cast<long long>(outcome.applied), static_cast<long long>(outcome.inPlace),
                              static_cast<long long>(outcome.conflicts.size())},
                             MsgIcon::Information));
    if (!outcome.conflicts.empty() && !cl.force) {
        sink.ShowMessage(Message(IDS_APPLY_CONFLICTS, {static_cast<long long>(outcome.conflicts.size())}));
        return kConflicts;
    }
    if (const auto failed = session->Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kTrouble;
    }
    return kWritten;
}

}  // namespace

std::optional<TableSession> LoadForJob(const std::string& file, MessageSink& sink) {
    TableSession session = TableSession::ForJob();
    if (const auto& refused = session.GetSettings().NotRepaired()) sink.ShowMessage(*refused);
    if (session.Load(file, sink) != LoadResult::Loaded) return std::nullopt;
    return session;
}

void StderrSink::ShowMessage(const Message& message) { std::fputs(TextOf(message).c_str(), stderr); }

std::string TextOf(const Message& message) {
    // What a message quotes (a cell's character, a typed text, a path) reaches
    // the terminal escaped; the line breaks of the message's own text stay.
    Message shown = message;
    for (MsgArg& arg : shown.args)
        if (auto* text = std::get_if<std::string>(&arg)) *text = EscapeField(*text);
    return ToDisplayLineBreaks(FormatMessageText(shown)) + "\n";
}

int RunCommandLineJob(const CommandLine& cl) {
    switch (cl.mode) {
        case CommandLine::Mode::Help:
            return WriteStdout(std::string(LoadString(IDS_CLI_USAGE)) + LoadString(IDS_CLI_USAGE_CONVERT))
                       ? kExitOk
                       : kExitFailed;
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
        case CommandLine::Mode::Diff: return Diff(cl);
        case CommandLine::Mode::FindAll: return FindAll(cl.value, cl.file);
        case CommandLine::Mode::GoTo: return GoTo(cl.value, cl.file);
        case CommandLine::Mode::Check: return Check(cl.file);
        case CommandLine::Mode::Set: return Set(cl);
        case CommandLine::Mode::Import: return Import(cl);
        case CommandLine::Mode::Apply: return Apply(cl);
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Pdf: break;
    }
    return UsageError(cl.error);
}

}  // namespace velmora
