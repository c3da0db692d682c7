#pragma once

// What a change of the table comes to before it is made: a plain list of
// cells, each with the PC code it holds and the one it gets, which the
// session decides once (an edit, an applied difference) and then applies or
// undoes; and what a save comes to before it is written.

#include "core/review/diffapply.h"
#include "core/review/tablecheck.h"
#include "core/review/threewaymerge.h"
#include "core/system/message.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One cell a change list changes: file host code `hostCode` from PC code
// `before` to `after` (any two bytes, as a malformed cell of a file holds them).
struct CellChange {
    int hostCode = 0;
    int before = 0;
    int after = 0;

    bool operator==(const CellChange&) const = default;
};

// The cells of one change, in host code order, each once; empty: no change.
struct ChangeList {
    std::vector<CellChange> cells;
    std::string name;  // what the change is called (an undo step's name)

    bool Empty() const { return cells.empty(); }
    // The list that undoes this one: every cell back from `after` to `before`.
    ChangeList Reversed() const;
};

// A planned change: the change list, or why nothing may change.
struct ChangePlan {
    ChangeList changes;
    std::optional<Message> refusal;

    bool Refused() const { return refusal.has_value(); }
};

// A difference's lines planned against the table: what applying them
// changes (nothing while there are conflicts and it is not forced), and the
// outcome's counts and conflicts.
struct ApplyPlan {
    ChangeList changes;
    ApplyOutcome outcome;

    bool HasConflicts() const { return !outcome.conflicts.empty(); }
    // Of the conflicts, those a choice resolved (TableSession::PlanApply with choices).
    int resolved = 0;
    // Host codes a choice names that are no conflict.
    std::vector<int> unusedChoices;
    bool HasUnresolvedConflicts() const { return static_cast<int>(outcome.conflicts.size()) > resolved; }
    // The conflicts as --apply prints them, the header first; empty without any.
    std::string ConflictReport() const;
    // What a run that writes nothing would have applied, in place, and conflicted.
    Message WouldApply(std::size_t lines) const;
    // The conflicts as --apply prints them, a line each, without line breaks.
    std::vector<std::string> ConflictLines() const;
    // Whether to apply anyway (the window's question over ConflictLines).
    Message ConflictQuestion() const;
    // Why nothing is written while there are conflicts (the command line's).
    Message ConflictRefusal() const;
    // How many lines were applied, were in place already, and conflicted.
    Message Summary() const;
};

// A three-way merge planned over ours (the session's table): the cells it
// changes, the merge, and the characters of each merged cell in the base,
// ours and theirs, as their cells show them.
struct MergePlan {
    ChangeList changes;
    ThreeWayMerge merge;
    struct Texts {
        std::string base, ours, theirs;
    };
    std::vector<Texts> texts;  // one for each of merge.cells

    // The conflicts as --merge prints them, the header first, a line each:
    // HOST BASE OURS THEIRS and the three characters (escaped as --dump escapes).
    std::string ConflictLines() const;
    // Every cell changed on either side as --diff3 prints it, the header
    // first: HOST WHO BASE OURS THEIRS and the three characters.
    std::string Diff3Lines() const;
    // Taken from ours, from theirs, the same on both, conflicts, resolved.
    Message Summary() const;
    // How many conflicts are left unresolved, ours's code kept at each; none without any.
    std::optional<Message> ConflictsLeft() const;
};

// The finding kinds a save looks for at the edited cells, and those of them
// the window asks about before it writes (a mapping that is ambiguous or out
// of the user-defined area; the others are only reported).
inline constexpr FindingKind kSaveFindingKinds[] = {FindingKind::Duplicate, FindingKind::Undecodable,
                                                    FindingKind::UserArea, FindingKind::NoGlyph};
inline constexpr FindingKind kSaveQuestionKinds[] = {FindingKind::Duplicate, FindingKind::UserArea};

// What saving the table to a file comes to, before anything is written.
struct SavePlan {
    std::string tableFile;  // the table's own file now (empty: it has none yet)
    // The findings of kSaveFindingKinds the edits brought, as FindingLine
    // writes them, and, when any is of kSaveQuestionKinds, the question whether to save.
    std::vector<Finding> newFindings;
    std::string findingLines;
    std::optional<Message> findingsQuestion;
    // Why the new findings could not all be looked for (the user font does not read).
    std::optional<Message> findingsProblem;
    // The target is the table's own file, and that changed on disk since it was read.
    bool fileChanged = false;
    // The target is the table's own file, and that is no longer there (removed
    // or moved away; fileChanged too): the table, held whole, is written anew.
    bool fileGone = false;
    // The copy of the table's file the save keeps first (NAME~); empty: none.
    std::string backup;

    // Whether to write over the file changed on disk (the window's question),
    // and why nothing is written over it (the command line's); none while it did not change.
    std::optional<Message> FileChangedQuestion() const;
    std::optional<Message> FileChangedRefusal() const;
    // Whether to save under another name, the table's file being gone (the
    // window's question on saving over it); none while it is there.
    std::optional<Message> FileGoneQuestion() const;
};

}  // namespace velmora
