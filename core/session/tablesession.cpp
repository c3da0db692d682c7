/*
 * Keeps one host code table together with what belongs to it: the file's bytes past the host
 * codes, the codes as last loaded or saved, a comparison, a reading index and the history. A load
 * or import fills table and tail; edits, differences and merges are first planned by const methods
 * into change lists and then written by ApplyChanges; Save writes table and tail together and
 * makes the result the new baseline. The comparison and the reading index are derived from the
 * cells, so code that changes cells must refresh or drop them. Searches, checks, reports, exports
 * and conversions work from this same state.
 */
#include "core/session/tablesession.h"

#include "core/codes/hexdigits.h"
#include "core/codes/textescape.h"
#include "core/exchange/diffreport.h"
#include "core/exchange/ucmexport.h"
#include "core/history/historyfile.h"
#include "core/review/standardmapping.h"
#include "core/search/kanjidic.h"
#include "core/search/kanjisearch.h"
#include "core/system/optionalformats.h"
#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "core/system/sha256.h"
#include "core/system/textfile.h"
#include "core/table/cellcontent.h"
#include "core/table/loadeddigest.h"
#include "core/table/tablesave.h"
#include "res/strings.h"
#include "res/version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <ctime>
#include <filesystem>
#include <map>
#include <thread>

namespace velmora {

// The font file and the converter are set from m_settings, not from the parameter, which has been
// moved from by then. Members are initialized in the order of their declaration, so m_settings
// must stay declared before both.
TableSession::TableSession(Settings settings, UserPlaces places)
    : m_settings(std::move(settings)),
      m_places(std::move(places)),
      m_userFontFile(m_settings.GetEudcFontFile()),
      m_converter(std::make_unique<KanjidicConverter>(m_settings.GetKanjidicFile())) {}

Settings TableSession::SettingsStep(const UserPlaces& places, MessageSink& sink) {
    // Settings that could not be repaired are reported but returned all the same, so the job goes
    // on with them.
    Settings settings = RunSettingsStep(places);
    if (const auto& refused = settings.NotRepaired()) sink.ShowMessage(*refused);
    return settings;
}

TableSession TableSession::ForJob(MessageSink& sink) {
    UserPlaces places = FindUserPlaces();
    Settings settings = SettingsStep(places, sink);
    return TableSession(std::move(settings), std::move(places));
}

std::optional<TableSession> TableSession::LoadForJob(const std::string& file, MessageSink& sink) {
    TableSession session = ForJob(sink);
    // Every result but Loaded gives none, and the session made here is dropped with it.
    if (session.Load(file, sink) != LoadResult::Loaded) return std::nullopt;
    return session;
}

LoadResult TableSession::Load(const std::string& path, MessageSink& sink) {
    // The folder has to be there before the load, which is given a scratch path for its copy of
    // the table. A failure here returns before the table or the session's state is touched.
    if (const auto refused = MakeScratchFolder(m_places)) {
        sink.ShowMessage(*refused);
        return LoadResult::OpenFailed;
    }
    return LoadWhole(path, false, sink);
}

namespace {

// The bytes of the table file at `path` past its first `from`, when the whole
// file is still the one `stamp` says was loaded; none otherwise.
std::optional<std::string> TailOfLoadedFile(const std::string& path, std::size_t from, const FileStamp& stamp) {
    const UniqueFd fd(OpenTblFile(path));
    if (!fd.valid()) return std::nullopt;
    // One byte more than the stamped size is asked for, so that a file that has grown is noticed:
    // with a stamp of 100 bytes, a file of 120 reads as 101 and is turned down.
    std::string bytes(static_cast<std::size_t>(stamp.size) + 1, '\0');
    const long long got = ReadFull(fd.get(), bytes.data(), bytes.size());
    // The second test keeps `from` within the bytes, since substr throws on a start past the end.
    if (got != static_cast<long long>(stamp.size) || stamp.size < from) return std::nullopt;
    bytes.resize(static_cast<std::size_t>(got));
    Sha256 sha;
    sha.Update(bytes);
    // The size alone would let through a file rewritten at the same length. The digest covers the
    // whole file, so a change in the host codes also counts, not just one in the tail that is
    // returned.
    if (sha.Finish() != stamp.sha256) return std::nullopt;
    return bytes.substr(from);
}

}  // namespace

LoadResult TableSession::LoadWhole(const std::string& path, bool readOnly, MessageSink& sink) {
    // The table keeps the file's host codes, the session the rest of the
    // file, both from the one pass that hashed the file.
    const int size = m_settings.GetHostCodeTblFileSize();
    std::string rest;
    const LoadResult result = readOnly ? m_table.LoadTblFileReadOnly(path, size, sink, &rest)
                                       : m_table.LoadTblFile(path, size, m_places.TempTblPath(), sink, &rest);
    if (result == LoadResult::OpenFailed) return TakeLoaded(result);  // the table before stays, whole
    // `rest` belongs to the table only when the new file loaded. After another result the table
    // may still name a file, and the tail is read again from that one; if it is no longer the file
    // that was loaded, m_tail holds nothing and Save refuses.
    if (result == LoadResult::Loaded)
        m_tail = std::move(rest);
    else
        m_tail = m_table.HasTable() ? TailOfLoadedFile(m_table.TblFilePath(), m_table.FileHostCodeBytes().size(),
                                                       m_table.LoadedStamp())
                                    : std::nullopt;
    return TakeLoaded(result);
}

bool TableSession::LoadImported(const std::string& bytes) {
    // Input shorter than the host codes goes wholly into the first part and leaves an empty tail.
    // The cut never passes the end, so the second substr cannot throw.
    const std::size_t kept = std::min(bytes.size(), static_cast<std::size_t>(kFileHostCodeBytes));
    return TakeImported(bytes.substr(0, kept), bytes.substr(kept));
}

// Both checks come before the session's fields are set, so a refusal leaves the tail, the saved
// codes and the import base as they were. The table gets the bytes of `head` but the size of head
// and rest together, as the file would have it.
bool TableSession::TakeImported(const std::string& head, std::string rest) {
    const std::size_t size = head.size() + rest.size();
    if (size < static_cast<std::size_t>(kTblHeadSize)) return false;
    if (!m_table.BuildDisplayTable(reinterpret_cast<const std::uint8_t*>(head.data()), head.size(),
                                   static_cast<int>(size)))
        return false;
    // An imported table has no file yet: an empty path and an empty stamp. The import base is
    // cleared along with it, which is why Import sets its own after this call and not before.
    m_table.SetTblFile("", FileStamp{});
    m_tail = std::move(rest);
    m_importBase.clear();
    m_savedHostCodes.clear();  // no file: every cell is to be saved
    m_readingIndex.reset();
    m_history.reset();
    if (IsComparing()) Recompare();
    return true;
}

namespace {

// The whole of a file an import reads (`maxBytes` at most); the message when it cannot be read.
std::optional<std::string> ReadImportFile(const std::string& path, MessageSink& sink,
                                          std::size_t maxBytes = 256u << 20) {
    std::string text;
    int error = 0;
    // The results without an error number of their own are given the matching errno value, so that
    // one message can say all of them. Failed keeps the number the read stored in `error`.
    switch (ReadWholeFile(path, maxBytes, text, &error)) {
        case ReadResult::Ok: return text;
        case ReadResult::Missing: error = ENOENT; break;
        case ReadResult::NotRegular: error = EINVAL; break;
        case ReadResult::TooLarge: error = EFBIG; break;
        case ReadResult::Failed: break;
    }
    sink.ShowMessage(Message(IDS_IMPORT_READ_FAILED, {path, ErrnoText(error)}));
    return std::nullopt;
}

}  // namespace

// Reads the input, then the base or a filler tail, then makes the host codes and takes them over.
// The session's table is not touched before TakeImported, so a failure in an earlier step leaves
// the open table as it was.
bool TableSession::Import(const std::string& input, ImportFormat format, const std::optional<std::string>& base,
                          MessageSink& sink) {
    const auto text = ReadImportFile(input, sink, kMaxImportBytes);
    if (!text) return false;
    // The cells are put into the file's host codes alone; the rest of the
    // file, past every host code, is taken as it is (read once, held once).
    std::optional<std::string> baseHead;
    // With a base this becomes the base file's bytes past its host codes; without one it is filled
    // below. Either way it ends up as the session's tail.
    std::string rest;
    int fileSize = m_settings.GetHostCodeTblFileSize();
    if (base) {
        // Read by a load, with its checks: a base of the wrong size is refused as a load refuses it.
        HostCodeTable checked;
        // The base is loaded into a table of its own, read-only, and its host codes are copied
        // out, since `checked` ends with this block.
        if (checked.LoadTblFileReadOnly(*base, fileSize, sink, &rest) != LoadResult::Loaded) return false;
        const std::vector<std::uint8_t>& head = checked.FileHostCodeBytes();
        baseHead.emplace(head.begin(), head.end());
    } else if (fileSize > kFileHostCodeBytes) {
        // Without a base the tail is made of 0xFC bytes and the size cut to the host codes: a
        // setting 100 bytes above kFileHostCodeBytes gives a tail of 100 bytes. ImportTable then
        // makes the host codes alone, and TakeImported adds the two sizes up again.
        rest.assign(static_cast<std::size_t>(fileSize - kFileHostCodeBytes), '\xFC');
        fileSize = kFileHostCodeBytes;
    }
    auto made = ImportTable(*text, format, baseHead ? &*baseHead : nullptr, fileSize);
    if (auto* bad = std::get_if<Message>(&made)) {
        // ImportTable is given the text and not its file, so the name is put before the detail
        // here.
        bad->detail = input + ": " + bad->detail;
        sink.ShowMessage(*bad);
        return false;
    }
    if (!TakeImported(std::get<std::string>(made), std::move(rest))) {
        sink.ShowMessage(Message(IDS_TBL_SIZE_SETTING_BAD));
        return false;
    }
    if (base) {
        // The path is made absolute now, so that a later change of the working directory does not
        // turn it into another file; if that fails, it is kept as given. BackedUpSource uses it
        // until the first save, so saving over the base counts as saving over the table's own
        // file.
        std::error_code ec;
        const std::filesystem::path absolute = std::filesystem::absolute(*base, ec);
        m_importBase = ec ? *base : absolute.string();
    }
    return true;
}

int TableSession::PcCodeOf(int code) const {
    // The answer for a code the file does not hold is -1, which no pair of bytes can give.
    // Otherwise the lead byte is the high one: 0x88 and 0x9F make 0x889F.
    if (!m_table.HasFileHostCode(code)) return -1;
    return m_table.FileLeadByte(code) << 8 | m_table.FileTrailByte(code);
}

CellContent TableSession::HostCell(int code) const { return DescribeHostCode(m_table, code); }

// PlanEdit and SetPcCode both ask here first, so a planned edit and a direct one are refused for
// the same reasons. The host code is checked before the PC code, and its message wins when both
// are wrong.
std::optional<Message> TableSession::EditProblem(int code, int pc) const {
    if (!m_table.HasFileHostCode(code)) return Message(IDS_GOTO_NOT_IN_FILE, {HostCodeText(code)});
    return PcCodeProblem(pc);
}

ChangePlan TableSession::PlanEdit(int code, int pc) const {
    ChangePlan plan;
    // The assignment is meant: it stores the refusal in the plan and tests it in one step. A
    // refused plan goes back with an empty change list.
    if ((plan.refusal = EditProblem(code, pc))) return plan;
    const int before = PcCodeOf(code);
    // An undefined cell made undefined again is no change, whichever filler it held.
    const bool same =
        before == pc || (pc == kUndefinedPcCode &&
                         !IsPcCodeDefined(static_cast<std::uint8_t>(before >> 8), static_cast<std::uint8_t>(before)));
    if (same) return plan;
    // A plan without a change returned earlier with neither cells nor a name, so callers can tell
    // it by changes.Empty().
    plan.changes.cells.push_back({code, before, pc});
    plan.changes.name = FormatText(LoadString(IDS_UNDO_SET_CELL), {HostCodeText(code), HostCodeText(pc)});
    return plan;
}

// Writes the `after` codes and does not look at `before`, so the list must have been planned
// against the table as it is now. The saved host codes stay as they are, which is how the cells
// come to count as edited. The derived state is refreshed once after the last cell, not once per
// cell, and an empty list leaves it alone.
void TableSession::ApplyChanges(const ChangeList& changes) {
    for (const CellChange& cell : changes.cells)
        m_table.SetFilePcCode(cell.hostCode, static_cast<std::uint8_t>(cell.after >> 8),
                              static_cast<std::uint8_t>(cell.after));
    if (!changes.Empty()) CellsChanged();
}

// The reading index is only dropped, and Readings builds it again when a search needs it. The
// comparison is made at once, because const methods such as CellStatus and DiffLines read it and
// do not renew it.
void TableSession::CellsChanged() {
    m_readingIndex.reset();
    if (IsComparing()) Recompare();
}

std::optional<Message> TableSession::SetPcCode(int code, int pc) {
    if (auto problem = EditProblem(code, pc)) return problem;
    // This path skips PlanEdit, so a code equal to the old one is written too. The list gets no
    // name, as it is not kept for undoing.
    ApplyChanges({{{code, PcCodeOf(code), pc}}, {}});
    return std::nullopt;
}

ApplyPlan TableSession::PlanApply(const std::vector<DiffLine>& lines, bool force) const {
    ApplyPlan plan;
    plan.outcome = PlanDiff(m_table, lines, force);
    // One change a cell: what it holds now, and what the last line for it puts in.
    std::map<int, int> after;
    // Later lines overwrite earlier ones: if two put 0x889F and then 0x88A0 in one cell, a single
    // change to 0x88A0 is left. The map also walks the host codes in ascending order, which a
    // change list has to keep.
    for (const DiffPut& put : plan.outcome.puts) after[put.hostCode] = put.pc;
    for (const auto& [code, pc] : after) {
        const int before = PcCodeOf(code);
        // A cell that already holds the code is no change, so the number in the name below counts
        // the cells that really differ.
        if (before != pc) plan.changes.cells.push_back({code, before, pc});
    }
    plan.changes.name =
        FormatText(LoadString(IDS_UNDO_APPLY_DIFF), {static_cast<long long>(plan.changes.cells.size())});
    return plan;
}

ApplyOutcome TableSession::Apply(const std::vector<DiffLine>& lines, bool force) {
    // The outcome is returned even when the plan changed nothing, so the caller must look at its
    // conflicts to know what happened.
    ApplyPlan plan = PlanApply(lines, force);
    ApplyChanges(plan.changes);
    return std::move(plan.outcome);
}

std::optional<std::vector<DiffLine>> TableSession::ReadDiffFile(const std::string& diff, MessageSink& sink) const {
    // The namespace is needed: the method has the same name and would otherwise hide the function
    // that reads the file.
    auto lines = velmora::ReadDiffFile(diff);
    if (auto* bad = std::get_if<Message>(&lines)) {
        sink.ShowMessage(*bad);
        return std::nullopt;
    }
    return std::move(std::get<std::vector<DiffLine>>(lines));
}

std::optional<ApplyOutcome> TableSession::ApplyDiffFile(const std::string& diff, bool force, MessageSink& sink) {
    const auto lines = ReadDiffFile(diff, sink);
    if (!lines) return std::nullopt;
    return Apply(*lines, force);
}

// Plans a merge with the session's table as ours. Base and theirs are loaded into tables of their
// own, so neither takes the place of the open one, and theirs is not opened when the base fails.
std::optional<MergePlan> TableSession::PlanMerge(const std::string& base, const std::string& theirs,
                                                 const MergeChoices& choices, MessageSink& sink) const {
    HostCodeTable baseTable, theirsTable;
    const int size = m_settings.GetHostCodeTblFileSize();
    if (baseTable.LoadTblFileReadOnly(base, size, sink) != LoadResult::Loaded ||
        theirsTable.LoadTblFileReadOnly(theirs, size, sink) != LoadResult::Loaded)
        return std::nullopt;
    MergePlan plan;
    plan.merge = MergeHostCodes(baseTable.FileHostCodeBytes(), m_table.FileHostCodeBytes(),
                                theirsTable.FileHostCodeBytes(), choices);
    // A host code that one of the three tables does not hold gets an empty text, so each merged
    // cell still has all three entries.
    const auto text = [](const HostCodeTable& table, int code) {
        return table.HasFileHostCode(code) ? DescribeHostCode(table, code).text : std::string();
    };
    plan.texts.reserve(plan.merge.cells.size());
    for (const MergedCell& cell : plan.merge.cells) {
        plan.texts.push_back(
            {text(baseTable, cell.hostCode), text(m_table, cell.hostCode), text(theirsTable, cell.hostCode)});
        // The changes start from ours, because ApplyChanges will write into the session's table. A
        // cell that ends as ours already has it appears in the merge and its texts, but not among
        // the changes.
        if (cell.result != cell.ours) plan.changes.cells.push_back({cell.hostCode, cell.ours, cell.result});
    }
    plan.changes.name = FormatText(LoadString(IDS_UNDO_MERGE), {static_cast<long long>(plan.changes.cells.size())});
    return plan;
}

namespace {

// The merge of `ours` with `theirs` from `base`, its changes taking `theirs` to the result.
MergePlan RebasePlan(std::span<const std::uint8_t> base, std::span<const std::uint8_t> ours,
                     const HostCodeTable& theirs, const MergeChoices& choices) {
    MergePlan plan;
    plan.merge = MergeHostCodes(base, ours, theirs.FileHostCodeBytes(), choices);
    // Here the changes start from theirs, the reverse of PlanMerge, since they are applied once
    // the table holds the file's codes. With base 1, ours 2 and theirs 1 the result is 2 and the
    // change goes from 1 to 2; a cell changed in the file alone already has its result.
    for (const MergedCell& cell : plan.merge.cells)
        if (cell.result != cell.theirs) plan.changes.cells.push_back({cell.hostCode, cell.theirs, cell.result});
    plan.changes.name = FormatText(LoadString(IDS_UNDO_MERGE), {static_cast<long long>(plan.changes.cells.size())});
    return plan;
}

}  // namespace

// Tries out the rebase without touching the session: the file as it is now is theirs, the table's
// present codes are ours, and the codes last loaded or saved are the base both started from.
std::optional<MergePlan> TableSession::PlanRebase(const MergeChoices& choices, MessageSink& sink) const {
    HostCodeTable theirs;
    if (theirs.LoadTblFileReadOnly(m_table.TblFilePath(), m_settings.GetHostCodeTblFileSize(), sink) !=
        LoadResult::Loaded)
        return std::nullopt;
    return RebasePlan(m_savedHostCodes, m_table.FileHostCodeBytes(), theirs, choices);
}

std::optional<MergePlan> TableSession::RebaseOnFile(const MergeChoices& choices, MessageSink& sink) {
    if (!PlanRebase(choices, sink)) return std::nullopt;  // the file does not read: nothing reloaded
    // Both must be copied before the load, which replaces the table's codes and then sets the
    // saved codes to the new ones.
    const std::vector<std::uint8_t> base = m_savedHostCodes, ours = m_table.FileHostCodeBytes();
    const std::string path = m_table.TblFilePath();  // a copy: the load replaces the table's
    if (Load(path, sink) != LoadResult::Loaded) return std::nullopt;
    // The plan is made anew from the table just loaded, as the file is read a second time here and
    // may differ from the first. The table now holds the file's codes alone: the session's edits
    // come back only when the caller applies the plan's changes.
    return RebasePlan(base, ours, m_table, choices);
}

// Works in two passes. A plan without force finds the conflicts and matches them with choices;
// when these settle every conflict, a forced plan gives the cells, and the chosen codes are laid
// over it.
ApplyPlan TableSession::PlanApply(const std::vector<DiffLine>& lines, const MergeChoices& choices) const {
    ApplyPlan plan = PlanApply(lines, false);
    std::map<int, int> chosen;  // host code -> the PC code its choice puts in
    for (const ApplyConflict& conflict : plan.outcome.conflicts) {
        const int code = conflict.diff.hostCode;
        const auto own = choices.byHostCode.find(code);
        // A choice made for this very host code goes before the one for all conflicts. With
        // neither, the conflict stays unresolved.
        const std::optional<MergeChoice> choice = own != choices.byHostCode.end() ? own->second : choices.all;
        if (!choice || !m_table.HasFileHostCode(code)) continue;  // a code the table does not hold is never applied
        const MergeChoice::Take take = choice->take;
        chosen[code] = take == MergeChoice::Take::Ours     ? conflict.basePc
                       : take == MergeChoice::Take::Theirs ? conflict.diff.pc
                       : take == MergeChoice::Take::Base   ? conflict.diff.refPc
                                                           : choice->pc;
    }
    for (const auto& entry : choices.byHostCode) {
        const int code = entry.first;
        if (std::none_of(plan.outcome.conflicts.begin(), plan.outcome.conflicts.end(),
                         [code](const ApplyConflict& c) { return c.diff.hostCode == code; }))
            plan.unusedChoices.push_back(code);
    }
    plan.resolved = static_cast<int>(chosen.size());
    // Choices count together or not at all: with one of three conflicts unresolved, the unforced
    // plan goes back, its `resolved` saying 2. With no choice taken there is nothing to lay over,
    // so the forced plan is not made either.
    if (plan.HasUnresolvedConflicts() || chosen.empty()) return plan;
    // Every conflict resolved: the lines applied, each conflict's code as chosen.
    ApplyPlan resolved = PlanApply(lines, true);
    // The conflicts come from the first plan, the one the choices were matched with, so reports
    // still list what was in conflict after it was resolved.
    resolved.outcome.conflicts = std::move(plan.outcome.conflicts);
    resolved.resolved = plan.resolved;
    std::vector<CellChange> cells;
    for (CellChange cell : resolved.changes.cells) {
        // The forced plan put in the difference's code, and the choice replaces it. If a cell
        // holds 0x889F, the line brings 0x88A0 and the choice is 0x889F, then after equals before
        // and the cell drops out of the changes.
        if (const auto it = chosen.find(cell.hostCode); it != chosen.end()) cell.after = it->second;
        if (cell.after != cell.before) cells.push_back(cell);
    }
    resolved.changes.cells = std::move(cells);
    resolved.changes.name =
        FormatText(LoadString(IDS_UNDO_APPLY_DIFF), {static_cast<long long>(resolved.changes.cells.size())});
    return resolved;
}

// Compares the codes two bytes at a time with those last loaded or saved; bytes 10 and 11 belong
// to the host code at position 5. Where one list is longer, the part beyond the other is not
// compared. NewFindings looks codes up here by binary search, so the list must stay ascending.
std::vector<int> TableSession::EditedHostCodes() const {
    std::vector<int> edited;
    const auto& now = m_table.FileHostCodeBytes();
    for (std::size_t i = 0; i + 1 < now.size() && i + 1 < m_savedHostCodes.size(); i += 2) {
        if (now[i] != m_savedHostCodes[i] || now[i + 1] != m_savedHostCodes[i + 1])
            edited.push_back(FileHostCodeAt(static_cast<int>(i / 2)));
    }
    return edited;
}

bool TableSession::FileChangedOnDisk() const {
    return m_table.HasTable() && FileChangedSince(m_table.TblFilePath(), m_table.LoadedStamp());
}

namespace {

constexpr std::size_t kFindingLinesShown = 5;

}  // namespace

// Finds out what a save to `path` would meet and writes nothing itself: the findings the edits
// brought, whether the table's file changed or went away, and the copy that would be kept.
SavePlan TableSession::PlanSave(const std::string& path) const {
    SavePlan plan;
    plan.tableFile = m_table.TblFilePath();
    // NewFindings takes an initializer list, which cannot be made from the array, so the elements
    // are written out. A kind added to kSaveFindingKinds must be added here too, or the save will
    // not look for it.
    CheckOutcome found =
        NewFindings({kSaveFindingKinds[0], kSaveFindingKinds[1], kSaveFindingKinds[2], kSaveFindingKinds[3]});
    plan.findingsProblem = std::move(found.problem);
    plan.newFindings = std::move(found.findings);
    plan.findingLines = FindingLines(plan.newFindings);
    // These point into plan.newFindings, so that list must not be changed while they are in use.
    std::vector<const Finding*> asked;
    for (const Finding& finding : plan.newFindings)
        if (std::find(std::begin(kSaveQuestionKinds), std::end(kSaveQuestionKinds), finding.kind) !=
            std::end(kSaveQuestionKinds))
            asked.push_back(&finding);
    if (!asked.empty()) {
        // The first few, a line each: the fields of FindingLine with the kind as the window names it.
        std::string lines;
        // The question stays short however many findings there are: with 8 of them it shows 5
        // lines and a last one that says 3 more. FindingLines above still holds them all.
        for (std::size_t i = 0; i < asked.size() && i < kFindingLinesShown; ++i) {
            const FindingFields f = Fields(*asked[i]);
            if (!lines.empty()) lines += "\r\n";
            lines +=
                f.host + "  " + FindingKindText(asked[i]->kind) + "  " + f.pc + "  " + f.character + "  " + f.detail;
        }
        if (asked.size() > kFindingLinesShown)
            lines += "\r\n" + FormatText(LoadString(IDS_SAVE_FINDINGS_MORE),
                                         {static_cast<long long>(asked.size() - kFindingLinesShown)});
        plan.findingsQuestion = Message(IDS_SAVE_NEW_FINDINGS, {lines});
    }
    const bool overTableFile = SameFile(path, plan.tableFile);
    plan.fileChanged = overTableFile && FileChangedOnDisk();
    plan.fileGone = overTableFile && !plan.tableFile.empty() && FileGone(plan.tableFile);
    // A copy is planned when the save goes over the file the table came from, or over the import's
    // base, and that file still exists. Once this run has kept a copy of it or written it,
    // m_backedUp names it and no further copy is made. KeepsBackups has ruled out a count of 0
    // before front() is called.
    const std::string source = BackedUpSource();
    if (!source.empty() && SameFile(path, source) && !FileGone(source) && KeepsBackups() &&
        !SameFile(m_backedUp, source))
        plan.backup = BackupPathsOf(source, m_settings.GetKeepBackups()).front();
    return plan;
}

// Two settings decide together: with copies switched on but their number 0, none is kept.
bool TableSession::KeepsBackups() const { return m_settings.GetKeepBackup() && m_settings.GetKeepBackups() > 0; }

std::string TableSession::BackedUpSource() const {
    return m_table.TblFilePath().empty() ? m_importBase : m_table.TblFilePath();
}

// Writes the table and its tail to `path` and then makes that file the session's own. Findings and
// changes on disk are not asked about here: a caller that wants those questions goes through
// PlanSave first.
std::optional<Message> TableSession::Save(const std::string& path) {
    // Without the tail only the host codes could be written and the rest of the file would be
    // lost, so the save stops before it opens anything.
    if (!m_tail) return Message(IDS_TBL_SOURCE_UNREADABLE, {m_table.TblFilePath(), ErrnoText(EAGAIN)});
    const std::string source = BackedUpSource();
    const bool overLoaded = !source.empty() && SameFile(path, source);
    const bool keep = overLoaded && KeepsBackups() && !SameFile(m_backedUp, source) && !m_mergeInPlace;
    std::optional<HistoryRecorder> history;
    // A history entry is made when the setting is on, the target is a file, and there is something
    // to compare with: a source, or a file already at `path`. A merge in place adds to a history
    // that exists but does not start one.
    if (m_settings.GetHistory() && path != kStandardOutputName && (!source.empty() || !FileGone(path)) &&
        (!m_mergeInPlace || !FileGone(HistoryPathOf(path)))) {
        // The command and the reason are those of the last SetHistoryNote, so a caller that wants
        // them in the entry must set them before saving.
        HistoryEntry entry = NewHistoryEntry();
        entry.command = m_historyCommand;
        entry.reason = m_historyReason;
        entry.resolved = m_historyResolved;
        history.emplace(std::move(entry), source, m_table.FileHostCodeBytes());
    }
    // The list of copies is empty when none is to be kept, and the recorder is null when no
    // history is written. Both go into the same call as the table, so that the writer decides
    // their order.
    auto written = WriteTableFile(
        m_table, *m_tail, path, keep ? BackupPathsOf(source, m_settings.GetKeepBackups()) : std::vector<std::string>(),
        history ? &*history : nullptr);
    // On failure the session's fields stay as they were: the table keeps its old file and the
    // edited cells still count as edited, so the save can be tried again.
    if (auto* failed = std::get_if<Message>(&written)) return *failed;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // The table belongs to the written file from here on, also after a save under another name.
    // The new stamp is what later checks for a change on disk compare with.
    m_table.SetTblFile(ec ? path : absolute.string(), std::get<FileStamp>(written));
    // Kept once a run; a file this run wrote needs no copy.
    if (keep || !overLoaded) m_backedUp = m_table.TblFilePath();
    m_importBase.clear();
    // With the written codes as the baseline, EditedHostCodes is empty again until the next
    // change. The history is dropped because this save may have added to it.
    m_savedHostCodes = m_table.FileHostCodeBytes();
    m_history.reset();
    return std::nullopt;
}

void TableSession::SetHistoryNote(std::string command, std::string reason) {
    m_historyCommand = std::move(command);
    m_historyReason = std::move(reason);
}

// Read at the first call and kept until a load, an import or a save drops it. The reference
// returned is not to be held past one of those.
const TableHistory& TableSession::History() const {
    if (!m_history)
        m_history = m_table.HasTable() ? TableHistory::Read(m_table.TblFilePath(), UnchangedFileDigest(m_table))
                                       : TableHistory::Read(std::string());
    return *m_history;
}

std::string TableSession::LastChangeStatus(int cell) const {
    if (!m_table.HasTable() || !m_table.HasCell(cell)) return {};
    const LastChange* last = History().LastChangeOf(FileHostCodeOfCell(cell));
    return last ? LastChangeText(*last) : std::string();
}

// There are three answers: an empty optional when no font is set, the message when the set font
// does not load, and the glyphs. Callers must keep the first two apart, since having no font is
// not a problem to report.
std::variant<std::optional<FontGlyphs>, Message> TableSession::UserFontGlyphs() const {
    if (m_userFontFile.empty()) return std::optional<FontGlyphs>();
    auto loaded = FontGlyphs::Load(m_userFontFile);
    if (auto* failed = std::get_if<Message>(&loaded)) return *failed;
    return std::optional<FontGlyphs>(std::move(std::get<FontGlyphs>(loaded)));
}

CheckOutcome TableSession::Check() const {
    CheckOutcome outcome;
    const auto font = UserFontGlyphs();
    // A font that does not load ends the whole check without findings. NewFindings differs: it
    // goes on without glyphs and reports the problem beside what it found.
    if (const auto* failed = std::get_if<Message>(&font)) {
        outcome.problem = *failed;
        return outcome;
    }
    const auto& glyphs = std::get<std::optional<FontGlyphs>>(font);
    outcome.findings = CheckTable(m_table, glyphs ? &*glyphs : nullptr);
    return outcome;
}

CheckOutcome TableSession::NewFindings(std::initializer_list<FindingKind> kinds) const {
    CheckOutcome outcome;
    const std::vector<int> edited = EditedHostCodes();
    // Without edited cells there can be nothing new, and the font need not be read.
    if (edited.empty()) return outcome;
    const auto font = UserFontGlyphs();
    if (const auto* failed = std::get_if<Message>(&font)) outcome.problem = *failed;
    const auto* glyphs = std::get_if<std::optional<FontGlyphs>>(&font);
    // Null both when the font failed to load and when none is set. The pointer leads into `font`,
    // which must therefore live until both checks below are done.
    const FontGlyphs* userFont = glyphs && *glyphs ? &**glyphs : nullptr;
    // Both sides are narrowed to the same kinds and cells before they are compared. A finding
    // reported at a cell that was not edited is left out, even if an edit elsewhere gave rise to
    // it.
    const auto wanted = [&](const Finding& f) {
        return std::find(kinds.begin(), kinds.end(), f.kind) != kinds.end() &&
               std::binary_search(edited.begin(), edited.end(), f.hostCode);
    };
    std::vector<Finding> before, after;
    const int saved = static_cast<int>(m_savedHostCodes.size() / 2);
    // The saved codes are checked anew with the same font as the present ones, so what differs
    // between the two lists comes from the edits and not from the way of checking. Two bytes make
    // one code, hence the halved count.
    for (Finding& f : CheckHostCodeBytes(m_savedHostCodes.data(), saved, userFont))
        if (wanted(f)) before.push_back(std::move(f));
    for (Finding& f : CheckTable(m_table, userFont))
        if (wanted(f)) after.push_back(std::move(f));
    outcome.findings = velmora::NewFindings(before, after);
    return outcome;
}

std::string TableSession::FindingLines(const std::vector<Finding>& findings) const {
    std::string lines;
    for (const Finding& finding : findings) lines += FindingLine(m_table, finding);
    return lines;
}

CheckOutcome TableSession::Check(const std::vector<FindingKind>& kinds) const {
    // An empty list stands for every kind, and so asks for NoGlyph as well.
    const auto asked = [&kinds](FindingKind kind) {
        return kinds.empty() || std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
    };
    // The font is read only when missing glyphs are asked for, so a font that does not load cannot
    // spoil a check for other kinds.
    CheckOutcome outcome = asked(FindingKind::NoGlyph) ? Check() : CheckOutcome{CheckTable(m_table), std::nullopt};
    outcome.findings.erase(std::remove_if(outcome.findings.begin(), outcome.findings.end(),
                                          [&asked](const Finding& f) { return !asked(f.kind); }),
                           outcome.findings.end());
    return outcome;
}

std::optional<std::string> TableSession::AcceptFileBeside(const std::string& tablePath) {
    std::string path = tablePath + ".accept";
    struct stat info {};
    // A failed stat counts as no file, whatever the cause.
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    return path;
}

// Gives the path whether or not the file exists, since AcceptFindings may have to create it;
// AcceptFileBeside is the one that looks.
std::optional<std::string> TableSession::AcceptFile() const {
    if (m_table.TblFilePath().empty()) return std::nullopt;
    return m_table.TblFilePath() + ".accept";
}

std::vector<bool> TableSession::AcceptedFindings(const std::vector<Finding>& findings) const {
    const auto path = AcceptFile();
    // No table file, no accept file and an unreadable accept file all end the same way: one false
    // for each finding, so nothing passes as accepted by mistake.
    if (!path || !AcceptFileBeside(m_table.TblFilePath())) return std::vector<bool>(findings.size(), false);
    const auto read = ReadAcceptFile(*path);
    if (std::holds_alternative<Message>(read)) return std::vector<bool>(findings.size(), false);
    return MatchAccepted(findings, std::get<std::vector<AcceptedLine>>(read)).accepted;
}

std::optional<Message> TableSession::AcceptFindings(const std::vector<Finding>& findings) const {
    const auto path = AcceptFile();
    if (!path) return Message(IDS_ACCEPT_WRITE_FAILED, {std::string(), ErrnoText(ENOENT)});
    auto read = ReadTextFile(*path, kMaxAcceptSize, IDS_ACCEPT_TOO_LARGE, true);
    if (auto* bad = std::get_if<Message>(&read)) return std::move(*bad);
    const std::string& text = std::get<std::string>(read);
    // One line for each finding and in the same order, as the two lists are handed on together.
    // The lines are those FindingLine prints elsewhere.
    std::vector<std::string> lines;
    lines.reserve(findings.size());
    for (const Finding& finding : findings) lines.push_back(FindingLine(m_table, finding));
    auto made = WithAcceptedFindings(text, findings, lines);
    // The file is written only after this check, so an accept file whose text cannot be taken is
    // left as it is.
    if (auto* bad = std::get_if<Message>(&made)) {
        bad->detail = *path + ": " + bad->detail;
        return std::move(*bad);
    }
    std::string why;
    if (!WriteFileContents(*path, std::get<std::string>(made), &why))
        return Message(IDS_ACCEPT_WRITE_FAILED, {*path, why});
    return std::nullopt;
}

std::string TableSession::GateLines(const std::vector<Finding>& findings, const AcceptMatch& match, bool all) const {
    std::string lines;
    for (std::size_t i = 0; i < findings.size(); ++i) {
        // A finding past the end of the match counts as not accepted and is printed, so a short
        // list hides nothing.
        const bool accepted = i < match.accepted.size() && match.accepted[i];
        if (!accepted) {
            lines += FindingLine(m_table, findings[i]);
        } else if (all) {
            std::string line = FindingLine(m_table, findings[i]);
            // The mark goes before the last character, the line break that ends the line, and so
            // becomes one more tab-separated field.
            line.insert(line.size() - 1, "\taccepted");
            lines += line;
        }
    }
    return lines;
}

// After OpenFailed the table is still the one before, so what the session knows of it stays too.
// After every other result, a failed one included, the table may have been replaced, and all that
// was derived from the old one is renewed.
LoadResult TableSession::TakeLoaded(LoadResult result) {
    if (result == LoadResult::OpenFailed) return result;
    m_savedHostCodes = m_table.FileHostCodeBytes();
    m_importBase.clear();
    m_readingIndex.reset();
    m_history.reset();
    if (IsComparing()) Recompare();
    return result;
}

LoadResult TableSession::LoadReadOnly(const std::string& path, MessageSink& sink) {
    // No scratch path is passed on this way, so no scratch folder is made first as Load does.
    return LoadWhole(path, true, sink);
}

bool TableSession::CompareWithStandard(MessageSink& sink) {
    const HostCodeTable& standard = StandardMapping(m_codePage);
    // Returning here leaves an earlier comparison in place, since the fields are set further down.
    if (!standard.HasTable()) {
        Message failed(IDS_STANDARD_MAPPING_FAILED);
        if (const auto* missing = std::get_if<Message>(&Formats())) failed.detail = missing->detail;
        sink.ShowMessage(failed);
        return false;
    }
    // The reference is the mapping's own table and is not owned by the session. It is pointed away
    // from m_otherTable before that table is freed.
    m_reference = &standard;
    m_otherTable.reset();
    m_referenceName = StandardMappingName(m_codePage);
    Recompare();
    return true;
}

bool TableSession::CompareWithFile(const std::string& path, MessageSink& sink) {
    auto other = std::make_unique<HostCodeTable>();
    // The file is read into a new table first, so one that does not load leaves the present
    // comparison standing.
    if (other->LoadTblFileReadOnly(path, m_settings.GetHostCodeTblFileSize(), sink) != LoadResult::Loaded) return false;
    m_otherTable = std::move(other);
    // The table lives on the heap, so this pointer stays good when the unique_ptr is moved, as it
    // is with the whole session in LoadForJob.
    m_reference = m_otherTable.get();
    m_referenceName = m_otherTable->TblFilePath();
    Recompare();
    return true;
}

void TableSession::EndComparison() {
    m_reference = nullptr;
    m_otherTable.reset();
    m_referenceName.clear();
    Recompare();
}

// Makes the comparison anew from the table, the reference and its name, and must run after a
// change of one of them. Without a reference it leaves an empty one, which is how EndComparison
// clears it.
void TableSession::Recompare() {
    m_comparison = m_reference ? TableComparison(m_table, *m_reference, m_referenceName) : TableComparison();
}

std::string TableSession::DiffLines() const {
    return m_reference ? velmora::DiffLines(m_table, *m_reference, m_comparison) : std::string();
}

std::vector<int> TableSession::FindAll(const SearchQuery& query) {
    // An invalid query is not remembered, so FindAgain goes on with the last valid one.
    if (query.IsValid()) m_lastSearch = query;
    // Only a search by reading needs the index, and building it asks the converter about every
    // distinct character. Other searches get this empty one and leave the real one unbuilt.
    static const ReadingIndex kNoReadings;
    return FindHostCodes(m_table, query, query.form == SearchForm::Reading ? Readings() : kNoReadings);
}

FindOutcome TableSession::Find(const SearchQuery& query) {
    const std::vector<int> found = FindAll(query);
    if (found.empty()) return {0, -1, NotFoundMessage(query), {}, {}};
    const int code = found.front();
    const int cell = GridCellOfFileHostCode(code);
    const Message report = CellFoundMessage(m_table, code);
    if (cell >= 0) return {code, cell, report, DumpLine(HostCell(code)), report};
    // No cell shows it: the grid stays where it is, and the message says why.
    Message beyond = report;
    // Only the id is replaced and the arguments stay, so both strings must take the same arguments
    // in the same order.
    beyond.id = IDS_FIND_BEYOND_GRID;
    return {code, -1, beyond, DumpLine(HostCell(code)), report};
}

FindAllOutcome TableSession::FindAllCells(const SearchQuery& query) {
    FindAllOutcome outcome;
    const std::vector<int> found = FindAll(query);
    if (found.empty()) outcome.message = NotFoundMessage(query);
    outcome.cells.reserve(found.size());
    for (const int code : found) outcome.cells.push_back(HostCell(code));
    return outcome;
}

std::string FindAllOutcome::DumpLines() const {
    std::string lines;
    for (const CellContent& cell : cells) AppendDumpLine(lines, cell);
    return lines;
}

FindOutcome TableSession::FindAgain(int fromCell, FindDirection direction) {
    if (!m_lastSearch) return {};
    // A copy, because FindAll assigns to m_lastSearch while it still reads the query it was given.
    const SearchQuery query = *m_lastSearch;
    const int next = FindNextCell(GridCellsOf(FindAll(query)), fromCell, direction);
    if (next < 0) return {0, -1, NotFoundMessage(query), {}, {}};
    // Coming back to the starting cell means the search went all the way round and found no other
    // match.
    if (next == fromCell) return {0, -1, NoOtherOccurrenceMessage(query), {}, {}};
    const int code = FileHostCodeOfCell(next);
    return {code, next, std::nullopt, DumpLine(HostCell(code)), {}};
}

// A position on the grid is always gone to, even where the file holds no such cell; the dump line
// is then empty. A code beyond the grid has no cell to go to, so it gives -1 and a message about
// its content, or a refusal when the file does not hold it.
FindOutcome TableSession::GoTo(const GoToTarget& target) const {
    if (target.error) return {0, -1, target.error, {}, {}};
    if (!target.IsBeyondGrid()) {
        const CellContent cell = DescribeCell(m_table, target.index);
        return {target.hostCode,
                target.index,
                std::nullopt,
                cell.kind == CellKind::Outside ? std::string() : DumpLine(cell),
                {}};
    }
    const CellContent cell = DescribeHostCode(m_table, target.hostCode);
    if (cell.kind == CellKind::Outside)
        return {0, -1, Message(IDS_GOTO_NOT_IN_FILE, {HostCodeText(target.hostCode)}), {}, {}};
    return {target.hostCode, -1, BeyondGridMessage(m_faces ? WithGlyphs(cell, *m_faces) : cell), DumpLine(cell), {}};
}

void TableSession::SetConverter(std::unique_ptr<ReverseConverter> converter) {
    m_converter = std::move(converter);
    // The index holds what the old converter answered, so it goes with it.
    m_readingIndex.reset();
}

const ReadingIndex& TableSession::Readings() {
    // Built at the first reading search and kept until the cells or the converter change, as one
    // build serves every search after it.
    if (!m_readingIndex) m_readingIndex = ReadingIndex::Build(m_table, *m_converter);
    return *m_readingIndex;
}

std::optional<Message> TableSession::ReadingOf(int cell) const { return ReadingMessage(cell, m_table, *m_converter); }

std::optional<Message> TableSession::ReadingOfHostCode(int code) const { return ReadingOf(CellOfHostCode(code)); }

std::string TableSession::Dump(bool everyHostCode) const {
    return everyHostCode ? DumpFileHostCodes(m_table) : DumpTable(m_table);
}

std::string TableSession::DocumentName() const {
    const std::string& path = m_table.TblFilePath();
    // "/a/b.tbl" gives "b.tbl". Without a slash rfind returns npos, which plus 1 is 0, so the
    // whole path is the name; an empty path falls through to the untitled name.
    const std::string name = path.substr(path.rfind('/') + 1);
    return name.empty() ? LoadString(IDS_UNTITLED) : name;
}

std::string TableSession::CellStatus(int cell) const {
    if (!m_table.HasTable() || !m_table.HasCell(cell)) return {};
    const CellContent content = DescribeCell(m_table, cell, &m_comparison);
    if (!m_reference) return CellStatusText(content);
    const CellContent reference =
        m_faces ? DescribeCell(*m_reference, cell, *m_faces) : DescribeCell(*m_reference, cell);
    return CellStatusText(content, &reference);
}

std::string TableSession::CopyText(int cell, CopyForm form) const {
    if (!m_table.HasTable() || !m_table.HasCell(cell)) return {};
    return CellCopyText(DescribeCell(m_table, cell), form);
}

ReportFacts TableSession::ReportFacts() const {
    // The namespace is needed because the method hides the type of the same name.
    velmora::ReportFacts facts;
    facts.table = FileFactsOf(m_table);
    facts.codePage = m_codePage;
    // A compared file is told from the standard mapping by who owns the reference: m_otherTable is
    // set for a file alone.
    if (m_otherTable && m_reference == m_otherTable.get()) {
        facts.referenceKind = ReferenceKind::File;
        facts.reference = FileFactsOf(*m_otherTable);
    } else if (m_reference) {
        facts.referenceKind = ReferenceKind::Standard;
        // The code page the mapping was made for, which its name says.
        facts.referenceCodePage = m_codePage;
        // The session's code page may have been changed since the comparison was made, so the page
        // is looked up by the stored name. The value set above remains when no name matches.
        for (const HostCodePage page : kHostCodePages)
            if (StandardMappingName(page) == m_referenceName) facts.referenceCodePage = page;
    }
    facts.programVersion = kVersion;
    return facts;
}

// Follows the reference without checking it, so a comparison must be in place. The last changes
// are passed on only when the history has entries.
DiffReport TableSession::MakeDiffReport(std::time_t reportTime) const {
    const TableHistory& history = History();
    return velmora::MakeDiffReport(m_table, *m_reference, Comparison(), ReportFacts(), reportTime,
                                   history.entries.empty() ? nullptr : &history.lastChanges);
}

std::optional<Message> TableSession::SaveDiffReport(const std::string& path, ReportFormat format,
                                                    std::time_t reportTime, const ReportPdfWriter& writePdf) const {
    if (format == ReportFormat::Xlsx)
        return velmora::SaveDiffReport(MakeDiffReport(reportTime), m_table, *m_reference, path);
    // The target must be neither of the two compared tables, or the report would overwrite what it
    // reports on. The check comes before the writer, which is the caller's own and may be missing.
    if (IsTableFileOf(m_table, path) || IsTableFileOf(*m_reference, path))
        return Message(IDS_EXPORT_IS_TABLE_FILE, {path});
    if (!writePdf) return Message(IDS_PDF_WRITE_FAILED, {path, std::string()});
    return writePdf(*this, MakeDiffReport(reportTime), path);
}

std::optional<Message> TableSession::Export(const std::string& path, ExportFormat format, bool readings,
                                            ExportRows rows) {
    ExportOptions options;
    options.rows = rows;
    if (readings) options.readings = m_converter.get();
    // makeconv names a converter after its source file: a name it cannot take,
    // or one ICU already has (whose own table would then be used), is refused.
    // The spreadsheet is written by a library of the optional formats: one that cannot be opened is named.
    if (const auto* missing = std::get_if<Message>(&Formats()); missing && format == ExportFormat::Xlsx)
        return *missing;
    if (format == ExportFormat::Ucm) {
        if (const auto* missing = std::get_if<Message>(&Formats()))
            return *missing;  // the fallbacks come from ICU's own converter
        // On standard output there is no file name to check, and the name is then taken from the
        // table's own file.
        if (path != kStandardOutputName)
            if (auto refused = CheckConverterName(ConverterNameOfFile(path))) return refused;
    }
    options.codeSetName = ConverterNameFor(path == kStandardOutputName ? m_table.TblFilePath() : path);
    options.codePage = m_codePage;
    options.programVersion = kVersion;
    options.exportTime = std::time(nullptr);
    const velmora::ReportFacts facts = ReportFacts();
    // The options hold pointers to this function's locals and to the session's converter, so
    // `facts` and `reference` must live until SaveExport has returned.
    options.facts = &facts;
    std::vector<CellReference> reference;
    if (m_reference) {
        const int codes = m_table.FileHostCodeCount();
        reference.reserve(static_cast<std::size_t>(codes));
        // The entries go by position: entry i belongs to FileHostCodeAt(i). Every code of the
        // table therefore gets one, also where the reference holds no such code.
        for (int ordinal = 0; ordinal < codes; ++ordinal) {
            const int code = FileHostCodeAt(ordinal);
            const CellContent ref = DescribeHostCode(*m_reference, code);
            reference.push_back({PcCodeText(ref), m_comparison.KindOfHostCode(code)});
        }
        options.reference = &reference;
    }
    return SaveExport(m_table, path, format, options);
}

ConvertOutcome TableSession::Convert(int inFd, const std::string& inputName, int outFd, OutputEncoding encoding) const {
    return Convert(inFd, inputName, outFd, encoding, FileConversion());
}

ConvertOutcome TableSession::Convert(int inFd, const std::string& inputName, int outFd, OutputEncoding encoding,
                                     const FileConversion& how) const {
    HostDataConverter converter(m_table, encoding, m_codePage);
    ConvertOutcome outcome;
    int error = 0;
    StreamStatus status;
    // One job over the whole input reads as a stream, which also works for a pipe. A start, a
    // length or several jobs go through ConvertFile, which fills the stats itself; the two stream
    // paths keep theirs in the object that converted.
    const bool whole = how.jobs <= 1 && how.start == 0 && !how.length;
    if (whole && how.layout.InRecords()) {
        RecordConverter records(converter, how.layout);
        status = ConvertRecordStream(records, inFd, outFd, error);
        outcome.stats = records.Stats();
    } else if (whole) {
        status = ConvertStream(converter, inFd, outFd, error);
        outcome.stats = converter.Stats();
    } else {
        status = ConvertFile(converter, how, inFd, outFd, outcome.stats, error);
    }
    // The failures return with `streamed` still false, which ConvertInto takes as the sign not to
    // commit the output.
    switch (status) {
        case StreamStatus::ReadFailed:
            outcome.message = Message(IDS_HOSTDATA_READ_FAILED, {inputName, ErrnoText(error)});
            return outcome;
        case StreamStatus::WriteFailed:
            outcome.message = Message(IDS_CLI_STDOUT_WRITE_FAILED, {ErrnoText(error)});
            return outcome;
        case StreamStatus::InputChanged: outcome.message = Message(IDS_HOSTDATA_CHANGED, {inputName}); return outcome;
        case StreamStatus::Ok: break;
    }
    outcome.streamed = true;
    const auto number = [](unsigned long long n) { return MsgArg(static_cast<long long>(n)); };
    const ConversionStats& stats = outcome.stats;
    // Substituted characters do not make the conversion fail: the output stands, and the message
    // tells how many there were and where the first one was.
    outcome.message =
        stats.substitutions == 0
            ? Message(IDS_CONVERT_DONE, {number(stats.bytesIn), number(stats.characters)}, MsgIcon::Information)
            : Message(IDS_CONVERT_SUBSTITUTED, {number(stats.bytesIn), number(stats.characters),
                                                number(stats.substitutions), number(stats.firstSubstitution)});
    outcome.recordMessage = RecordSummary(stats);
    return outcome;
}

ConvertOutcome TableSession::ConvertToStandardOutput(const std::string& input, OutputEncoding encoding,
                                                     FileConversion how, std::optional<unsigned> jobs) const {
    return ConvertInto(input, std::string(kStandardOutputName), encoding, how, jobs);
}

ConvertOutcome TableSession::ConvertToFile(const std::string& input, const std::string& output, bool replace,
                                           OutputEncoding encoding, FileConversion how,
                                           std::optional<unsigned> jobs) const {
    ConvertOutcome refused;
    struct stat existing {};
    // Checked before `replace` is looked at, so that permission to replace never covers the input
    // itself.
    if (const auto same = OutputIsInput(output, {input})) {
        refused.message = *same;
        return refused;
    }
    // lstat does not follow links, so a symbolic link at the output counts as existing even when
    // its target does not.
    if (!replace && ::lstat(output.c_str(), &existing) == 0) {
        refused.message = Message(IDS_CONVERT_OUTPUT_EXISTS, {output});
        return refused;
    }
    return ConvertInto(input, output, encoding, how, jobs);
}

ConvertOutcome TableSession::ConvertInto(const std::string& input, const std::string& output, OutputEncoding encoding,
                                         FileConversion how, std::optional<unsigned> jobs) const {
    UniqueFd file;
    if (input != "-") {
        file = UniqueFd(::open(input.c_str(), O_RDONLY | O_CLOEXEC));
        if (!file.valid()) {
            ConvertOutcome failed;
            failed.message = Message(IDS_HOSTDATA_OPEN_FAILED, {input, ErrnoText(errno)});
            return failed;
        }
    }
    // The number is borrowed from `file`, which closes it on leaving, so `file` has to stay in
    // scope for the whole conversion.
    const int inFd = file.valid() ? file.get() : STDIN_FILENO;
    // A regular file converts on every core (read from its start); a pipe as it comes.
    struct stat info {};
    // The position matters for standard input redirected from a file: if part of it was already
    // read, it is converted by one job from where it stands.
    const bool regular = ::fstat(inFd, &info) == 0 && S_ISREG(info.st_mode) && ::lseek(inFd, 0, SEEK_CUR) == 0;
    // hardware_concurrency may answer 0, hence at least 1. The number asked for is ignored for a
    // pipe, which cannot be split.
    how.jobs = regular ? jobs.value_or(std::max(std::thread::hardware_concurrency(), 1u)) : 1;
    SafeFile out;
    const bool toStandardOutput = output == kStandardOutputName;
    auto outputFailed = [&output, &out] {
        ConvertOutcome failed;
        failed.message = Message(IDS_CONVERT_OUTPUT_FAILED, {output, out.Error()});
        return failed;
    };
    // Opened before the conversion starts, so an output that cannot be made is reported before any
    // input is read.
    if (!out.Open(output) && !toStandardOutput) return outputFailed();

    ConvertOutcome outcome = Convert(inFd, input, out.Fd(), encoding, how);
    if (toStandardOutput) {
        if (outcome.streamed) out.Commit();
        return outcome;
    }
    // A file's write failed: said of the file, not of standard output.
    if (outcome.message.id == IDS_CLI_STDOUT_WRITE_FAILED)
        outcome.message = Message(IDS_CONVERT_OUTPUT_FAILED, {output, outcome.message.args.at(0)});
    // Commit is called only after a whole conversion, so a run that broke off never puts a partial
    // result in place. The message rewritten above takes the error text from the first argument,
    // where Convert puts it.
    if (outcome.streamed && !out.Commit()) return outputFailed();
    return outcome;
}

std::optional<Message> TableSession::CodePageRefusal(bool codePageGiven) const {
    // Refused only when the settings demand a code page and neither the command nor the settings
    // name one.
    if (!m_settings.GetRequireCodePage() || codePageGiven || m_settings.HostCodePageGiven()) return std::nullopt;
    return Message(IDS_CONVERT_CODE_PAGE_REQUIRED);
}

std::optional<int> TableSession::ParseHostCode(std::string_view text) {
    // Exactly four digits are taken: "4141" gives 0x4141, while "414" and "04141" give none, as
    // does text HexToInt answers with a negative number.
    const int code = text.size() == 4 ? HexToInt(std::string(text)) : -1;
    if (code < 0) return std::nullopt;
    return code;
}

std::string TableSession::Escaped(std::string_view text) { return EscapeField(text); }

std::string TableSession::TerminalText(const Message& message) {
    // What a message quotes (a cell's character, a typed text, a path) reaches
    // the terminal escaped; the line breaks of the message's own text stay.
    Message shown = message;
    // Escaping has to come before formatting: afterwards a line break from a quoted text could not
    // be told from one of the message's own.
    for (MsgArg& arg : shown.args)
        if (auto* text = std::get_if<std::string>(&arg)) *text = EscapeField(*text);
    return ToDisplayLineBreaks(FormatMessageText(shown)) + "\n";
}

std::optional<Message> TableSession::WriteStandardOutput(const std::string& text) {
    std::string error;
    if (WriteFileContents(std::string(kStandardOutputName), text, &error)) return std::nullopt;
    return Message(IDS_CLI_STDOUT_WRITE_FAILED, {error});
}

std::optional<Message> TableSession::OutputIsInput(const std::string& output, const std::vector<std::string>& inputs) {
    if (output == kStandardOutputName) return std::nullopt;
    // An input that is the standard stream is passed over, since it names no file the output could
    // overwrite.
    for (const std::string& input : inputs)
        if (input != kStandardOutputName && SameFile(output, input)) return Message(IDS_CLI_OUTPUT_IS_INPUT, {output});
    return std::nullopt;
}

}  // namespace velmora
