/*
 * Merges two edited tables against their common base and reads the choices that settle conflicts.
 * MergeHostCodes passes over untouched host codes by their raw bytes, then compares the three PC
 * codes of the others, assigns each change to a side and counts it. Choices are looked up at
 * conflicts alone. What comes back is a list of changed cells, not bytes: the merged table is ours
 * with each cell's result put in.
 */
#include "core/review/threewaymerge.h"

#include "core/codes/hostcode.h"
#include "core/codes/pccode.h"
#include "res/strings.h"

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

// The PC code of the host code at `ordinal`; undefined past the end.
int CodeAt(std::span<const std::uint8_t> bytes, std::size_t ordinal) {
    const std::size_t at = ordinal * 2;
    // Needs both bytes of the code: in a span of 5 bytes, ordinal 2 starts at byte 4, has no
    // second byte and counts as undefined.
    if (at + 1 >= bytes.size()) return kUndefinedPcCode;
    return bytes[at] << 8 | bytes[at + 1];
}

bool Same(int a, int b) {
    // The cast of the whole code to one byte keeps its low half, the trail byte.
    return a == b || (!IsPcCodeDefined(static_cast<std::uint8_t>(a >> 8), static_cast<std::uint8_t>(a)) &&
                      !IsPcCodeDefined(static_cast<std::uint8_t>(b >> 8), static_cast<std::uint8_t>(b)));
}

int Chosen(const MergedCell& cell, const MergeChoice& choice) {
    switch (choice.take) {
        case MergeChoice::Take::Ours: return cell.ours;
        case MergeChoice::Take::Theirs: return cell.theirs;
        case MergeChoice::Take::Base: return cell.base;
        case MergeChoice::Take::Pc: break;
    }
    return choice.pc;
}

}  // namespace

const char* MergeSideName(MergeSide side) {
    switch (side) {
        case MergeSide::Ours: return "ours";
        case MergeSide::Theirs: return "theirs";
        case MergeSide::Both: return "both";
        case MergeSide::Conflict: break;
    }
    return "conflict";
}

std::optional<MergeChoice> ParseMergeTake(std::string_view word) {
    if (word == "ours") return MergeChoice{MergeChoice::Take::Ours, 0};
    if (word == "theirs") return MergeChoice{MergeChoice::Take::Theirs, 0};
    if (word == "base") return MergeChoice{MergeChoice::Take::Base, 0};
    return std::nullopt;
}

std::variant<std::pair<int, MergeChoice>, Message> ParseMergeResolution(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return Message(IDS_MERGE_RESOLVE_BAD, {std::string(text)});
    // The words are tried first; whatever is not one of them goes on to be read as a PC code
    // further down.
    if (const auto take = ParseMergeTake(text.substr(equals + 1))) {
        // The host code checked as --set checks it, with any PC code.
        auto cell = ParseCellAssignment(std::string(text.substr(0, equals)) + "=FCFC");
        if (auto* bad = std::get_if<Message>(&cell)) {
            // The PC part was put in here and not typed, so other errors are reported with the
            // user's own text. A host code outside the layout keeps its more exact message.
            if (bad->id != IDS_HOST_CODE_NOT_IN_LAYOUT) return Message(IDS_MERGE_RESOLVE_BAD, {std::string(text)});
            return *bad;
        }
        return std::pair{std::get<CellAssignment>(cell).hostCode, *take};
    }
    auto cell = ParseCellAssignment(text);
    if (auto* bad = std::get_if<Message>(&cell)) {
        // The general error is replaced by the one for this syntax, which quotes the text; the
        // more specific ones pass through.
        if (bad->id == IDS_ASSIGNMENT_BAD) return Message(IDS_MERGE_RESOLVE_BAD, {std::string(text)});
        return *bad;
    }
    const CellAssignment& given = std::get<CellAssignment>(cell);
    return std::pair{given.hostCode, MergeChoice{MergeChoice::Take::Pc, given.pc}};
}

std::string MergeChoiceName(const MergeChoice& choice) {
    switch (choice.take) {
        case MergeChoice::Take::Ours: return "ours";
        case MergeChoice::Take::Theirs: return "theirs";
        case MergeChoice::Take::Base: return "base";
        case MergeChoice::Take::Pc: break;
    }
    return HostCodeText(choice.pc);
}

ThreeWayMerge MergeHostCodes(std::span<const std::uint8_t> base, std::span<const std::uint8_t> ours,
                             std::span<const std::uint8_t> theirs, const MergeChoices& choices) {
    ThreeWayMerge merge;
    // Halving drops an odd last byte of ours, and the cap keeps every ordinal within the file's
    // layout.
    const std::size_t count = std::min(ours.size() / 2, static_cast<std::size_t>(kFileHostCodeCount));
    std::size_t named = 0;  // of choices.byHostCode, met at a conflict
    const auto mergeAt = [&](std::size_t i) {
        // Read without CodeAt, since count already guarantees that ours has both bytes.
        const int o = ours[2 * i] << 8 | ours[2 * i + 1];
        const int b = CodeAt(base, i), t = CodeAt(theirs, i);
        const bool oursChanged = !Same(o, b), theirsChanged = !Same(t, b);
        if (!oursChanged && !theirsChanged) return;
        // Starts as a change of ours with ours's code as the result, so the branches below set
        // just what differs. With base and ours 8140 and theirs 8141, side and result become
        // theirs and 8141. An agreed change or an open conflict keeps ours's code, and so ours's
        // filler if both sides made the cell undefined.
        MergedCell cell{FileHostCodeAt(static_cast<int>(i)), b, o, t, MergeSide::Ours, o, std::nullopt};
        if (!theirsChanged) {
            ++merge.fromOurs;
        } else if (!oursChanged) {
            cell.side = MergeSide::Theirs;
            cell.result = t;
            ++merge.fromTheirs;
        } else if (Same(o, t)) {
            cell.side = MergeSide::Both;
            ++merge.both;
        } else {
            cell.side = MergeSide::Conflict;
            ++merge.conflicts;
            const auto own = choices.byHostCode.find(cell.hostCode);
            if (own != choices.byHostCode.end()) ++named;
            // A host code's own choice wins over the one for all. If neither exists this stays
            // empty and the conflict remains unresolved; a choice of ours counts as resolved
            // although the result does not change.
            cell.resolvedBy = own != choices.byHostCode.end() ? std::optional(own->second) : choices.all;
            if (cell.resolvedBy) {
                cell.result = Chosen(cell, *cell.resolvedBy);
                ++merge.resolved;
            }
        }
        merge.cells.push_back(cell);
    };
    // Where all three hold the host code, its two bytes are compared as they
    // lie: the common case, no side changed them, costs no more.
    const std::size_t whole = std::min({count, base.size() / 2, theirs.size() / 2});
    const std::uint8_t *b8 = base.data(), *o8 = ours.data(), *t8 = theirs.data();
    for (std::size_t i = 0; i < whole; ++i) {
        std::uint16_t bb, oo, tt;
        std::memcpy(&bb, b8 + 2 * i, 2);
        std::memcpy(&oo, o8 + 2 * i, 2);
        std::memcpy(&tt, t8 + 2 * i, 2);
        // Zero only when both sides equal the base. Byte order does not matter, as the values are
        // just tested for equality. Differing filler for an undefined code gets through here and
        // is then dropped by Same, so this test may pass too much but misses no change.
        if ((oo ^ bb) | (tt ^ bb)) mergeAt(i);
    }
    // The host codes that base or theirs is too short for, where CodeAt supplies the undefined
    // code. They follow the loop above, which keeps the cells in file order.
    for (std::size_t i = whole; i < count; ++i) mergeAt(i);
    // Equal numbers mean that every choice met its conflict, which spares searching the cells once
    // per choice. With two choices and one met, 1 differs from 2 and the search finds the other,
    // such as one for a host code that a single side changed.
    if (named != choices.byHostCode.size()) {
        for (const auto& entry : choices.byHostCode) {
            const int code = entry.first;
            const bool conflict = std::any_of(merge.cells.begin(), merge.cells.end(), [code](const MergedCell& c) {
                return c.hostCode == code && c.side == MergeSide::Conflict;
            });
            if (!conflict) merge.unusedChoices.push_back(code);
        }
    }
    return merge;
}

}  // namespace velmora
