#include "app/cli.h"

#include "core/session/tablesession.h"
#include "res/strings.h"
#include "res/version.h"

#include <sys/stat.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>
#include <variant>
#include <vector>

namespace velmora {
namespace {

// Writes `text` to standard output; a failure is said on stderr.
bool WriteStdout(const std::string& text) {
    const auto failed = TableSession::WriteStandardOutput(text);
    if (failed) StderrSink().ShowMessage(*failed);
    return !failed;
}

// --convert's status for trouble (--output-dir, a missing host code page), as diff(1)'s.
constexpr int kConvertTrouble = 2;

int UsageError(const std::string& what) {
    std::fputs(FormatText(LoadString(IDS_CLI_BAD_ARGUMENTS), {TableSession::Escaped(what)}).c_str(), stderr);
    return kExitUsage;
}

int Dump(const std::string& file, bool everyHostCode) {
    StderrSink sink;
    const auto session = TableSession::LoadForJob(file, sink);
    if (!session) return kExitFailed;
    return WriteStdout(session->Dump(everyHostCode)) ? kExitOk : kExitFailed;
}

// The search text checked (a usage error whatever the table), then FILE
// loaded: the session, or the status to end with.
std::variant<TableSession, int> LoadToSearch(const SearchQuery& query, const std::string& file, MessageSink& sink) {
    if (!query.IsValid()) {
        sink.ShowMessage(Message(query.error));
        return kExitUsage;
    }
    auto session = TableSession::LoadForJob(file, sink);
    if (!session) return kExitFailed;
    return std::move(*session);
}

int Find(const std::string& text, const std::string& file) {
    StderrSink sink;
    const SearchQuery query = ParseSearchText(text);
    auto loaded = LoadToSearch(query, file, sink);
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    const FindOutcome found = std::get<TableSession>(loaded).Find(query);
    if (!found.Found()) {
        sink.ShowMessage(*found.message);
        return kExitFailed;
    }
    return WriteStdout(TextOf(*found.report)) ? kExitOk : kExitFailed;
}

int FindAll(const std::string& text, const std::string& file) {
    StderrSink sink;
    const SearchQuery query = ParseSearchText(text);
    auto loaded = LoadToSearch(query, file, sink);
    if (const int* status = std::get_if<int>(&loaded)) return *status;
    const FindAllOutcome found = std::get<TableSession>(loaded).FindAllCells(query);
    if (found.message) {
        sink.ShowMessage(*found.message);
        return kExitFailed;
    }
    return WriteStdout(found.DumpLines()) ? kExitOk : kExitFailed;
}

int GoTo(const std::string& host, const std::string& file) {
    StderrSink sink;
    const GoToTarget target = ParseGoToText(host);
    if (target.error) {
        sink.ShowMessage(*target.error);
        return target.error->id == IDS_GOTO_TEXT_BAD ? kExitUsage : kExitFailed;
    }
    const auto session = TableSession::LoadForJob(file, sink);
    if (!session) return kExitFailed;
    const FindOutcome outcome = session->GoTo(target);
    if (outcome.line.empty()) {
        if (outcome.message) sink.ShowMessage(*outcome.message);
        return kExitFailed;
    }
    return WriteStdout(outcome.line) ? kExitOk : kExitFailed;
}

int Reading(const std::string& host, const std::string& file) {
    // Four hex digits, checked before the load; a code with no cell has nothing to read.
    const auto code = TableSession::ParseHostCode(host);
    if (!code) return UsageError(host);
    StderrSink sink;
    const auto session = TableSession::LoadForJob(file, sink);
    if (!session) return kExitFailed;
    const auto message = session->ReadingOfHostCode(*code);
    if (!message) return kExitFailed;
    return WriteStdout(TextOf(*message)) ? kExitOk : kExitFailed;
}

// --code-page N, where given.
void UseCodePage(TableSession& session, const CommandLine& cl) {
    if (cl.codePage) session.SetCodePage(static_cast<HostCodePage>(*cl.codePage));
}

int Export(const CommandLine& cl) {
    StderrSink sink;
    auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kExitFailed;
    UseCodePage(*session, cl);
    if (cl.compare && !(cl.other ? session->CompareWithFile(*cl.other, sink) : session->CompareWithStandard(sink)))
        return kExitFailed;
    if (const auto failed = session->Export(cl.value, cl.exportFormat, cl.readings, cl.only)) {
        sink.ShowMessage(*failed);
        return kExitFailed;
    }
    return kExitOk;
}

// --convert --output-dir: each HOSTDATA to DIR/NAME.txt, a summary line each,
// then the table's. 0 all clean, 1 a substitute or a fault, 2 trouble (a file
// not read or not written; the others are converted all the same).
int ConvertEach(const TableSession& session, const CommandLine& cl, const FileConversion& how, OutputEncoding encoding,
                MessageSink& sink) {
    int status = kExitOk;
    // The folder is made when it is not there yet (its parent is not): then nothing is converted.
    std::error_code made;
    std::filesystem::create_directory(*cl.outputDir, made);
    if (made) {
        sink.ShowMessage(Message(IDS_CONVERT_OUTPUT_FAILED, {*cl.outputDir, made.message()}));
        return kConvertTrouble;
    }
    const std::string folder = cl.outputDir->back() == '/' ? *cl.outputDir : *cl.outputDir + "/";
    for (const std::string& input : cl.inputs) {
        const std::string output = folder + OutputNameOf(input);
        const ConvertOutcome outcome = session.ConvertToFile(input, output, cl.force, encoding, how, cl.jobs);
        if (!outcome.streamed) {
            sink.ShowMessage(outcome.message);
            status = kConvertTrouble;
            continue;
        }
        sink.ShowMessage(ConvertFileSummary(input, outcome.stats));
        if (!outcome.Ok() && status == kExitOk) status = kExitFailed;
    }
    sink.ShowMessage(ConvertSourceSummary(session.ReportFacts()));
    return status;
}

int Convert(const CommandLine& cl) {
    // A part is of a regular file: a FIFO or a device (/dev/stdin) has no place to start from.
    if (cl.byteRange) {
        struct stat info {};
        if (::stat(cl.input.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return UsageError("--byte-range");
    }
    StderrSink sink;
    // Read without temp.tbl: conversions (of a file's pieces, say) run side by side.
    TableSession session = TableSession::ForJob(sink);
    if (const auto refused = session.CodePageRefusal(cl.codePage.has_value())) {
        sink.ShowMessage(*refused);
        return kConvertTrouble;
    }
    if (session.LoadReadOnly(cl.file, sink) != LoadResult::Loaded) return cl.outputDir ? kConvertTrouble : kExitFailed;
    UseCodePage(session, cl);
    FileConversion how;
    if (cl.recordLength != 0) how.layout = {RecordFormat::Fixed, cl.recordLength};
    if (cl.rdw) how.layout = {RecordFormat::Rdw, 0};
    if (cl.byteRange) {
        how.start = cl.byteRange->first;
        how.length = cl.byteRange->second;
    }
    const OutputEncoding encoding = cl.encoding == "cp932" ? OutputEncoding::Cp932 : OutputEncoding::Utf8;
    if (cl.outputDir) return ConvertEach(session, cl, how, encoding, sink);
    const ConvertOutcome outcome =
        session.ConvertToStandardOutput(cl.input.empty() ? "-" : cl.input, encoding, how, cl.jobs);
    sink.ShowMessage(outcome.message);
    if (outcome.streamed && cl.byteRange)
        sink.ShowMessage(ConvertPieceSummary(cl.input, cl.byteRange->first, cl.byteRange->second));
    if (outcome.streamed) sink.ShowMessage(ConvertSourceSummary(session.ReportFacts()));
    if (outcome.recordMessage) sink.ShowMessage(*outcome.recordMessage);
    return outcome.Ok() ? kExitOk : kExitFailed;
}

// FILE against OTHER or the standard mapping; the statuses of diff(1).
int Diff(const CommandLine& cl) {
    const std::string& file = cl.file;
    const std::optional<std::string>& other = cl.other;
    constexpr int kNoDifference = 0, kDifferences = 1, kTrouble = 2;
    StderrSink sink;
    auto session = TableSession::LoadForJob(file, sink);
    if (!session) return kTrouble;
    UseCodePage(*session, cl);
    if (!(other ? session->CompareWithFile(*other, sink) : session->CompareWithStandard(sink))) return kTrouble;
    if (!WriteStdout(session->DiffLines())) return kTrouble;
    return session->Comparison().Differences().empty() ? kNoDifference : kDifferences;
}

}  // namespace

int RunReportJob(const CommandLine& cl, const TableSession::ReportPdfWriter& writePdf) {
    constexpr int kNoDifference = 0, kDifferences = 1, kTrouble = 2;
    StderrSink sink;
    auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kTrouble;
    UseCodePage(*session, cl);
    if (!(cl.other ? session->CompareWithFile(*cl.other, sink) : session->CompareWithStandard(sink))) return kTrouble;
    const ReportFormat format = cl.reportFormat.value_or(ReportFormat::Xlsx);
    if (const auto failed = session->SaveDiffReport(cl.value, format, std::time(nullptr), writePdf)) {
        sink.ShowMessage(*failed);
        return kTrouble;
    }
    return session->Comparison().Differences().empty() ? kNoDifference : kDifferences;
}

namespace {

// The findings of FILE (of --kind's kinds), a line each, but those the
// accepted findings' file accepts; its stale lines on stderr. The statuses
// of diff(1): 0 nothing left, 1 a finding not accepted or a stale line.
int Check(const CommandLine& cl) {
    constexpr int kNothingFound = 0, kFindings = 1, kTrouble = 2;
    StderrSink sink;
    const std::optional<std::string> acceptFile = cl.accept ? cl.accept : TableSession::AcceptFileBeside(cl.file);
    std::vector<AcceptedLine> accepted;
    if (acceptFile) {
        auto read = TableSession::ReadAcceptFile(*acceptFile);
        if (const auto* bad = std::get_if<Message>(&read)) {
            sink.ShowMessage(*bad);
            return kTrouble;
        }
        accepted = std::move(std::get<std::vector<AcceptedLine>>(read));
    }
    const auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kTrouble;
    const CheckOutcome outcome = session->Check(cl.kinds);
    if (outcome.problem) {
        sink.ShowMessage(*outcome.problem);
        return kTrouble;
    }
    const AcceptMatch match = MatchAccepted(outcome.findings, accepted, cl.kinds);
    if (!WriteStdout(session->GateLines(outcome.findings, match, cl.all))) return kTrouble;
    for (const AcceptedLine& line : match.stale) sink.ShowMessage(StaleLineMessage(*acceptFile, line));
    return match.Passes() ? kNothingFound : kFindings;
}

// The free codes of FILE's user-defined areas, host and PC.
int ListFreeCodes(const std::string& file) {
    StderrSink sink;
    const auto session = TableSession::LoadForJob(file, sink);
    if (!session) return kExitFailed;
    return WriteStdout(session->FreeCodeLines()) ? kExitOk : kExitFailed;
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
    auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kNothingWritten;
    session->SetHistoryNote("--set", cl.reason.value_or(""));
    for (const CellAssignment& cell : cells) {
        if (const auto refused = session->SetPcCode(cell.hostCode, cell.pc)) {
            sink.ShowMessage(*refused);
            return kNothingWritten;
        }
    }
    const SavePlan plan = session->PlanSave(cl.value);
    if (plan.findingsProblem) sink.ShowMessage(*plan.findingsProblem);
    if (const auto refused = plan.FileChangedRefusal()) {
        sink.ShowMessage(*refused);
        return kNothingWritten;
    }
    if (const auto failed = session->Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kNothingWritten;
    }
    std::fputs(plan.findingLines.c_str(), stderr);
    return plan.newFindings.empty() ? kWritten : kWrittenWithFindings;
}

// IN's cells put in BASE (or in undefined cells), written to OUT.
int Import(const CommandLine& cl) {
    constexpr int kWritten = 0, kNothingWritten = 2;
    StderrSink sink;
    if (const auto refused = TableSession::OutputIsInput(cl.value, {cl.input})) {
        sink.ShowMessage(*refused);
        return kNothingWritten;
    }
    TableSession session = TableSession::ForJob(sink);
    if (!session.Import(cl.input, cl.importFormat, cl.base, sink)) return kNothingWritten;
    session.SetHistoryNote("--import", cl.reason.value_or(""));
    if (const auto failed = session.Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kNothingWritten;
    }
    return kWritten;
}

// --take and the --resolve texts as choices; the message of the first bad --resolve.
std::variant<MergeChoices, Message> ChoicesOf(const CommandLine& cl) {
    MergeChoices choices;
    if (cl.take) choices.all = ParseMergeTake(*cl.take);
    for (const std::string& text : cl.resolutions) {
        auto parsed = ParseMergeResolution(text);
        if (auto* bad = std::get_if<Message>(&parsed)) return *bad;
        const auto& [host, choice] = std::get<std::pair<int, MergeChoice>>(parsed);
        choices.byHostCode[host] = choice;
    }
    return choices;
}

// DIFF's lines applied to BASE, written to OUT; the conflicts on stdout, or
// on stderr when the table goes to standard output. --take and --resolve
// resolve conflicts ("ours" BASE's code, "theirs" DIFF's); the findings the
// lines made on stderr, as --set prints them.
int Apply(const CommandLine& cl) {
    constexpr int kWritten = 0, kConflicts = 1, kTrouble = 2;
    StderrSink sink;
    if (const auto refused = TableSession::OutputIsInput(cl.value, {cl.input})) {
        sink.ShowMessage(*refused);
        return kTrouble;
    }
    auto choices = ChoicesOf(cl);
    if (const auto* bad = std::get_if<Message>(&choices)) {
        sink.ShowMessage(*bad);
        return kTrouble;
    }
    auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kTrouble;
    const auto lines = session->ReadDiffFile(cl.input, sink);
    if (!lines) return kTrouble;
    session->SetHistoryNote("--apply", cl.reason.value_or(""));
    const ApplyPlan plan =
        cl.force ? session->PlanApply(*lines, true) : session->PlanApply(*lines, std::get<MergeChoices>(choices));
    if (!plan.unusedChoices.empty()) {
        sink.ShowMessage(Message(IDS_MERGE_RESOLVE_NOT_CONFLICT, {HostCodeText(plan.unusedChoices.front())}));
        return kTrouble;
    }
    session->ApplyChanges(plan.changes);
    const std::string conflicts = plan.ConflictReport();
    if (cl.value == "-")
        std::fputs(conflicts.c_str(), stderr);
    else if (!WriteStdout(conflicts))
        return kTrouble;
    if (plan.HasUnresolvedConflicts() && !cl.force) {
        sink.ShowMessage(plan.WouldApply(lines->size()));
        sink.ShowMessage(plan.ConflictRefusal());
        return kConflicts;
    }
    sink.ShowMessage(plan.Summary());
    const SavePlan saving = session->PlanSave(cl.value);
    if (saving.findingsProblem) sink.ShowMessage(*saving.findingsProblem);
    if (const auto failed = session->Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kTrouble;
    }
    std::fputs(saving.findingLines.c_str(), stderr);
    return kWritten;
}

// OURS loaded and merged with BASE and THEIRS: the session and its plan, or the status to end with.
std::variant<std::pair<TableSession, MergePlan>, int> PlanMergeJob(const CommandLine& cl, MessageSink& sink) {
    constexpr int kTrouble = 2;
    auto choices = ChoicesOf(cl);
    if (const auto* bad = std::get_if<Message>(&choices)) {
        sink.ShowMessage(*bad);
        return kTrouble;
    }
    auto session = TableSession::LoadForJob(cl.file, sink);
    if (!session) return kTrouble;
    auto plan = session->PlanMerge(cl.mergeBase, cl.theirs, std::get<MergeChoices>(choices), sink);
    if (!plan) return kTrouble;
    if (!plan->merge.unusedChoices.empty()) {
        sink.ShowMessage(Message(IDS_MERGE_RESOLVE_NOT_CONFLICT, {HostCodeText(plan->merge.unusedChoices.front())}));
        return kTrouble;
    }
    return std::pair{std::move(*session), std::move(*plan)};
}

// BASE, OURS and THEIRS merged host code by host code, written to OUT (OURS
// when not given); the conflicts on stdout (stderr when the table goes there).
int Merge(const CommandLine& cl) {
    constexpr int kMerged = 0, kConflictsLeft = 1, kTrouble = 2;
    StderrSink sink;
    // OUT may be OURS (git's driver writes there), never BASE or THEIRS.
    if (const auto refused = TableSession::OutputIsInput(cl.value, {cl.mergeBase, cl.theirs});
        refused && !TableSession::OutputIsInput(cl.value, {cl.file})) {
        sink.ShowMessage(*refused);
        return kTrouble;
    }
    auto planned = PlanMergeJob(cl, sink);
    if (const int* status = std::get_if<int>(&planned)) return *status;
    auto& [session, plan] = std::get<std::pair<TableSession, MergePlan>>(planned);
    session.SetHistoryNote("--merge", cl.reason.value_or(""));
    session.SetMergeInPlace(cl.value == cl.file);
    std::vector<HistoryResolution> resolved;
    for (const MergedCell& cell : plan.merge.cells)
        if (cell.side == MergeSide::Conflict)
            resolved.push_back({cell.hostCode, cell.resolvedBy ? MergeChoiceName(*cell.resolvedBy) : "unresolved"});
    session.SetHistoryResolutions(std::move(resolved));
    session.ApplyChanges(plan.changes);
    const std::string conflicts = plan.merge.conflicts == 0 ? std::string() : plan.ConflictLines();
    if (cl.value == "-")
        std::fputs(conflicts.c_str(), stderr);
    else if (!conflicts.empty() && !WriteStdout(conflicts))
        return kTrouble;
    const SavePlan saving = session.PlanSave(cl.value);
    if (saving.findingsProblem) sink.ShowMessage(*saving.findingsProblem);
    if (const auto failed = session.Save(cl.value)) {
        sink.ShowMessage(*failed);
        return kTrouble;
    }
    sink.ShowMessage(plan.Summary());
    std::fputs(saving.findingLines.c_str(), stderr);
    if (const auto left = plan.ConflictsLeft()) {
        sink.ShowMessage(*left);
        return kConflictsLeft;
    }
    return kMerged;
}

// Every host code changed on either side, a line each; 0 no conflict, 1 conflicts, 2 trouble.
int Diff3(const CommandLine& cl) {
    constexpr int kNoConflict = 0, kConflicts = 1, kTrouble = 2;
    StderrSink sink;
    auto planned = PlanMergeJob(cl, sink);
    if (const int* status = std::get_if<int>(&planned)) return *status;
    const MergePlan& plan = std::get<std::pair<TableSession, MergePlan>>(planned).second;
    if (!WriteStdout(plan.Diff3Lines())) return kTrouble;
    return plan.merge.conflicts == 0 ? kNoConflict : kConflicts;
}

// FILE's history, newest first (only HOST's, when given), then proved
// against FILE: 0 whole, 1 the first fault, 2 trouble.
int Log(const CommandLine& cl) {
    std::optional<int> host;
    if (!cl.value.empty() && !(host = TableSession::ParseHostCode(cl.value))) return UsageError(cl.value);
    const HistoryLog log = TableSession::Log(cl.file, host);
    if (!log.lines.empty() && !WriteStdout(log.lines)) return kHistoryTrouble;
    if (log.fault) StderrSink().ShowMessage(*log.fault);
    return log.status;
}

}  // namespace

void StderrSink::ShowMessage(const Message& message) { std::fputs(TextOf(message).c_str(), stderr); }

std::string TextOf(const Message& message) { return TableSession::TerminalText(message); }

int RunCommandLineJob(const CommandLine& cl) {
    switch (cl.mode) {
        case CommandLine::Mode::Help:
            return WriteStdout(std::string(LoadString(IDS_CLI_USAGE)) + LoadString(IDS_CLI_USAGE_CONVERT) +
                               LoadString(IDS_CLI_USAGE_CONVERT_MANY))
                       ? kExitOk
                       : kExitFailed;
        case CommandLine::Mode::Version: {
            const UserPlaces places = FindUserPlaces();
            const std::string text =
                FormatText(LoadString(IDS_CLI_VERSION), {kVersion, places.settingsFile, places.scratchFolder}) +
                (places.siteSettingsFile.empty()
                     ? std::string(LoadString(IDS_CLI_VERSION_NO_SITE))
                     : FormatText(LoadString(IDS_CLI_VERSION_SITE), {places.siteSettingsFile}));
            return WriteStdout(text) ? kExitOk : kExitFailed;
        }
        case CommandLine::Mode::Dump: return Dump(cl.file, cl.all);
        case CommandLine::Mode::Find: return Find(cl.value, cl.file);
        case CommandLine::Mode::Reading: return Reading(cl.value, cl.file);
        case CommandLine::Mode::Export: return Export(cl);
        case CommandLine::Mode::Convert: return Convert(cl);
        case CommandLine::Mode::Diff: return Diff(cl);
        case CommandLine::Mode::FindAll: return FindAll(cl.value, cl.file);
        case CommandLine::Mode::GoTo: return GoTo(cl.value, cl.file);
        case CommandLine::Mode::Check: return Check(cl);
        case CommandLine::Mode::FreeCodes: return ListFreeCodes(cl.file);
        case CommandLine::Mode::Set: return Set(cl);
        case CommandLine::Mode::Import: return Import(cl);
        case CommandLine::Mode::Apply: return Apply(cl);
        case CommandLine::Mode::Log: return Log(cl);
        case CommandLine::Mode::Merge: return Merge(cl);
        case CommandLine::Mode::Diff3: return Diff3(cl);
        case CommandLine::Mode::Report: return RunReportJob(cl, {});
        case CommandLine::Mode::Invalid:
        case CommandLine::Mode::Window:
        case CommandLine::Mode::Pdf: break;
    }
    return UsageError(cl.error);
}

}  // namespace velmora
