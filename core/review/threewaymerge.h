#pragma once

// A three-way merge of tables, host code by host code of the file: the base
// both sides started from, ours and theirs. A host code unchanged on both
// sides, or changed the same way, stays; changed on one side only, it takes
// that side's code; changed differently on both, it is a conflict, which
// keeps ours's code unless a choice resolves it. Only the host code bytes:
// the rest of a file is the caller's.

#include "core/system/message.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

namespace velmora {

// Who changed a host code against the base.
enum class MergeSide { Ours, Theirs, Both, Conflict };

// The name --diff3 prints for a side: ours, theirs, both, conflict.
const char* MergeSideName(MergeSide side);

// What resolves a conflict: one side's code, the base's, or a PC code given.
struct MergeChoice {
    enum class Take { Ours, Theirs, Base, Pc };
    Take take = Take::Ours;
    int pc = 0;  // for Take::Pc

    bool operator==(const MergeChoice&) const = default;
};

// The choice a word names: ours, theirs or base; none for anything else.
std::optional<MergeChoice> ParseMergeTake(std::string_view word);
// HOST=ours|theirs|base|PC (PC as --set takes it), for one host code of the
// file; the message names what is wrong.
std::variant<std::pair<int, MergeChoice>, Message> ParseMergeResolution(std::string_view text);
// How a choice is written: ours, theirs, base, or the PC code's four hex digits.
std::string MergeChoiceName(const MergeChoice& choice);

// How the conflicts are resolved: a host code's own choice first, then the
// one for every conflict (none: unresolved, ours's code kept).
struct MergeChoices {
    std::map<int, MergeChoice> byHostCode;
    std::optional<MergeChoice> all;
};

// A host code changed on either side: the three PC codes (two bytes each,
// kUndefinedPcCode where a file holds none), who changed it, what the merge
// puts there, and for a conflict the choice that resolved it.
struct MergedCell {
    int hostCode = 0;
    int base = 0;
    int ours = 0;
    int theirs = 0;
    MergeSide side = MergeSide::Ours;
    int result = 0;
    std::optional<MergeChoice> resolvedBy;

    bool operator==(const MergedCell&) const = default;
};

struct ThreeWayMerge {
    std::vector<MergedCell> cells;  // in file order
    int fromOurs = 0;
    int fromTheirs = 0;
    int both = 0;  // changed the same way on both sides
    int conflicts = 0;
    int resolved = 0;  // of the conflicts
    // Host codes a choice of `byHostCode` names that are no conflict.
    std::vector<int> unusedChoices;

    int Unresolved() const { return conflicts - resolved; }
};

// Merges the host code bytes of three table files (the head of each file,
// two bytes a host code in file order). The merge runs over ours's host
// codes; one the base or theirs does not hold counts as undefined there.
// Two codes that are both undefined are the same, whatever filler they hold.
ThreeWayMerge MergeHostCodes(std::span<const std::uint8_t> base, std::span<const std::uint8_t> ours,
                             std::span<const std::uint8_t> theirs, const MergeChoices& choices = {});

}  // namespace velmora
