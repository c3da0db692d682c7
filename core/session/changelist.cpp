/*
 * Turns planned changes, merges and saves into what the user reads: tab-separated report lines,
 * and messages made of a string id with counts or a file name as arguments. The methods are const
 * and build their result from the plan's fields at the call, so a plan altered later reads
 * differently the next time. Nothing here touches a table or a file; the session fills the plans
 * and applies them. The two merge reports share one line builder and walk the merged cells and
 * their texts side by side.
 */
#include "core/session/changelist.h"

#include "core/codes/hostcode.h"
#include "core/codes/textescape.h"
#include "res/strings.h"

#include <algorithm>

namespace velmora {

ChangeList ChangeList::Reversed() const {
    // The name is carried over, so a change and its undoing are called the same. A cell going from
    // 0x889F to 0x88A0 comes out going from 0x88A0 to 0x889F, and reversing twice gives the first
    // list back.
    ChangeList reversed{{}, name};
    reversed.cells.reserve(cells.size());
    for (const CellChange& cell : cells) reversed.cells.push_back({cell.hostCode, cell.after, cell.before});
    return reversed;
}

std::vector<std::string> ApplyPlan::ConflictLines() const {
    std::vector<std::string> lines;
    for (const ApplyConflict& conflict : outcome.conflicts) {
        std::string line = ConflictLine(conflict);
        // The line break is taken off here because ConflictReport adds its own to every line; left
        // in, the report would have blank lines.
        if (!line.empty() && line.back() == '\n') line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

Message ApplyPlan::ConflictQuestion() const {
    return Message(IDS_APPLY_CONFLICTS_QUESTION, {static_cast<long long>(outcome.conflicts.size())});
}

Message ApplyPlan::ConflictRefusal() const {
    return Message(IDS_APPLY_CONFLICTS, {static_cast<long long>(outcome.conflicts.size())});
}

Message ApplyPlan::Summary() const {
    return Message(IDS_APPLY_SUMMARY,
                   {static_cast<long long>(outcome.applied), static_cast<long long>(outcome.inPlace),
                    static_cast<long long>(outcome.conflicts.size())},
                   MsgIcon::Information);
}

namespace {

// A column list of the string table (`|` between the columns) as a header line.
std::string HeaderLine(int id) {
    std::string line = LoadString(id);
    // "A|B" in the string table becomes "A", a tab, "B" and a line break, so the titles stand over
    // the tab-separated fields of the lines below.
    std::replace(line.begin(), line.end(), '|', '\t');
    return line + '\n';
}

// `texts` must belong to `cell`. The side column comes second, right after the host code, and is
// written for --diff3 but not for the conflict list, where it would say the same on every line.
std::string MergeLine(const MergedCell& cell, const MergePlan::Texts& texts, bool withSide) {
    std::string line = HostCodeText(cell.hostCode) + '\t';
    if (withSide) line += std::string(MergeSideName(cell.side)) + '\t';
    return line + HostCodeText(cell.base) + '\t' + HostCodeText(cell.ours) + '\t' + HostCodeText(cell.theirs) + '\t' +
           EscapeField(texts.base) + '\t' + EscapeField(texts.ours) + '\t' + EscapeField(texts.theirs) + '\n';
}

}  // namespace

std::string ApplyPlan::ConflictReport() const {
    // Without this check a plan with no conflicts would still print the header.
    if (outcome.conflicts.empty()) return std::string();
    std::string lines = HeaderLine(IDS_APPLY_CONFLICT_COLUMNS);
    for (const std::string& line : ConflictLines()) lines += line + '\n';
    return lines;
}

Message ApplyPlan::WouldApply(std::size_t lines) const {
    const long long conflicts = static_cast<long long>(outcome.conflicts.size());
    // The first number is what remains of the lines: 10 lines with 3 in place and 2 conflicts give
    // 5. The count is made signed before the subtraction.
    return Message(IDS_APPLY_WOULD_APPLY,
                   {static_cast<long long>(lines) - outcome.inPlace - conflicts,
                    static_cast<long long>(outcome.inPlace), conflicts},
                   MsgIcon::Information);
}

std::string MergePlan::ConflictLines() const {
    std::string lines = HeaderLine(IDS_MERGE_CONFLICT_COLUMNS);
    // One index serves both lists, so texts must be as long as merge.cells, as PlanMerge makes it.
    for (std::size_t i = 0; i < merge.cells.size(); ++i)
        if (merge.cells[i].side == MergeSide::Conflict) lines += MergeLine(merge.cells[i], texts[i], false);
    return lines;
}

std::string MergePlan::Diff3Lines() const {
    std::string lines = HeaderLine(IDS_DIFF3_COLUMNS);
    for (std::size_t i = 0; i < merge.cells.size(); ++i) lines += MergeLine(merge.cells[i], texts[i], true);
    return lines;
}

Message MergePlan::Summary() const {
    return Message(IDS_MERGE_SUMMARY,
                   {static_cast<long long>(merge.fromOurs), static_cast<long long>(merge.fromTheirs),
                    static_cast<long long>(merge.both), static_cast<long long>(merge.conflicts),
                    static_cast<long long>(merge.resolved)},
                   MsgIcon::Information);
}

std::optional<Message> MergePlan::ConflictsLeft() const {
    // A conflict settled by a choice no longer counts here, though Summary still gives both
    // numbers.
    if (merge.Unresolved() == 0) return std::nullopt;
    return Message(IDS_MERGE_CONFLICTS_LEFT, {static_cast<long long>(merge.Unresolved())});
}

std::optional<Message> SavePlan::FileChangedQuestion() const {
    if (!fileChanged) return std::nullopt;
    return Message(IDS_TBL_CHANGED_ON_DISK, {tableFile});
}

std::optional<Message> SavePlan::FileGoneQuestion() const {
    if (!fileGone) return std::nullopt;
    return Message(IDS_TBL_GONE_SAVE_AS, {tableFile});
}

std::optional<Message> SavePlan::FileChangedRefusal() const {
    if (!fileChanged) return std::nullopt;
    return Message(IDS_TBL_CHANGED_NOT_SAVED, {tableFile});
}

}  // namespace velmora
