#include "core/session/changelist.h"

#include "res/strings.h"

namespace velmora {

ChangeList ChangeList::Reversed() const {
    ChangeList reversed{{}, name};
    reversed.cells.reserve(cells.size());
    for (const CellChange& cell : cells) reversed.cells.push_back({cell.hostCode, cell.after, cell.before});
    return reversed;
}

std::vector<std::string> ApplyPlan::ConflictLines() const {
    std::vector<std::string> lines;
    for (const ApplyConflict& conflict : outcome.conflicts) {
        std::string line = ConflictLine(conflict);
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
