#pragma once

// A site's changes, as `--diff` printed them (the site's table against its
// old base), applied to a new base: `changed`/`added` put the line's PC code
// in, `removed` makes the host code undefined.

#include "core/review/tablecompare.h"
#include "core/system/message.h"
#include "core/table/hostcodetable.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

struct DiffLine {
    int line = 0;  // in the text read
    int hostCode = 0;
    DiffKind kind = DiffKind::Changed;
    int pc = 0;        // the site's PC code
    int refPc = 0;     // the old base's
    std::string text;  // the line as it was read
};

// The longest line read, in bytes: --diff writes each character field in at
// most 8 bytes (two escaped controls), so its lines are under 50.
inline constexpr std::size_t kMaxDiffLineLength = 256;
// The largest difference read, in bytes: one of every host code of the file
// at its longest lines is under 600,000 bytes.
inline constexpr std::size_t kMaxDiffSize = 2u << 20;

// The lines of `text` (blank lines skipped), read as strictly as --set reads
// its HOST=PC: exactly the six fields --diff writes, HOST a host code of the
// file, KIND what PC and REFPC make of it, a PC put in (changed, added) one
// --set takes, CHAR what --diff writes for PC (REFCHAR escaped as it escapes
// a field), each host code on one line only. The message names the first bad
// line (and, for a host code given twice, the other); a text over
// kMaxDiffSize is refused whole.
std::variant<std::vector<DiffLine>, Message> ReadDiffLines(std::string_view text);

// The lines of the file `path` (ReadDiffLines), or the one message: the file
// does not read, holds more than kMaxDiffSize bytes, or a line is bad (the
// file named), or memory ran out. Never throws.
std::variant<std::vector<DiffLine>, Message> ReadDiffFile(const std::string& path);

struct ApplyConflict {
    DiffLine diff;
    int basePc = 0;        // what the new base holds there
    std::string baseText;  // its character, as the base's cell shows it
};

// A PC code a line puts into a host code.
struct DiffPut {
    int hostCode = 0;
    int pc = 0;
};

struct ApplyOutcome {
    int applied = 0;  // lines put in
    int inPlace = 0;  // lines the base already has
    std::vector<ApplyConflict> conflicts;
    std::vector<DiffPut> puts;  // what the applied lines put in, in their order
};

// What applying `lines` to `base` comes to, changing nothing: a line whose
// REFPC is not what the base holds, and whose PC is not already there, is a
// conflict (undefined codes count as one); conflicts put nothing in unless
// `force`, where the line wins. A host code the base does not hold is a
// conflict too, never applied.
ApplyOutcome PlanDiff(const HostCodeTable& base, const std::vector<DiffLine>& lines, bool force);

// PlanDiff, then its puts made in `base`.
ApplyOutcome ApplyDiff(HostCodeTable& base, const std::vector<DiffLine>& lines, bool force);

// A conflict as printed: the diff line, then the base's PC code and character
// as the base held them before anything was applied.
std::string ConflictLine(const ApplyConflict& conflict);

}  // namespace velmora
