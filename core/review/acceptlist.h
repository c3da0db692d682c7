#pragma once

// The findings a site has accepted: lines of --check's own output, of which
// the host code and the kind decide (the rest of a line may be anything), so
// that --check gates on what is new. A line that no finding matches any more
// is stale: the reason it was accepted is gone.

#include "core/review/tablecheck.h"
#include "core/system/message.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// A line that accepts the findings of one host code and kind.
struct AcceptedLine {
    int line = 0;  // in the text read
    int hostCode = 0;
    FindingKind kind = FindingKind::Duplicate;
};

// The longest line read, in bytes: --check's lines are under 300.
inline constexpr std::size_t kMaxAcceptLineLength = 4096;
// The largest text read, in bytes: every finding of a table, each on its
// longest line, is well under this.
inline constexpr std::size_t kMaxAcceptSize = 16u << 20;

// The lines of `text`: HOST<TAB>KIND, then anything after a further tab;
// blank lines and lines whose first character other than a space is `#` are
// skipped, a line may end in CR LF. HOST is a host code of the file, KIND a
// name FindingKindName writes. The message names the first bad line; a text
// over kMaxAcceptSize is refused whole.
std::variant<std::vector<AcceptedLine>, Message> ReadAcceptLines(std::string_view text);

// The lines of the file `path` (ReadAcceptLines), or the one message: the file
// does not read, is too large, or a line is bad (the file named), or memory
// ran out. Never throws.
std::variant<std::vector<AcceptedLine>, Message> ReadAcceptFile(const std::string& path);

// What the accepted lines make of `findings`.
struct AcceptMatch {
    std::vector<bool> accepted;       // per finding, in the order given
    std::vector<AcceptedLine> stale;  // the lines no finding matches, in their order
    std::size_t open = 0;             // the findings no line accepts

    bool Passes() const { return open == 0 && stale.empty(); }
};

// Each finding against the lines (its host code and kind); time linear in
// both. With `checked`, the findings are of those kinds only: a line of
// another kind is neither matched nor stale.
AcceptMatch MatchAccepted(const std::vector<Finding>& findings, const std::vector<AcceptedLine>& lines,
                          const std::vector<FindingKind>& checked = {});

// `text`, an accept file's contents (empty for none), with `lines` appended
// where no line of it accepts their finding yet: `lines[i]` is the line of
// `findings[i]` as --check writes it (FindingLine), ending in a line break.
// What the text holds stays as it is, a last line without a break getting one
// (CR LF where the text uses them); the message of ReadAcceptLines when `text`
// does not read.
std::variant<std::string, Message> WithAcceptedFindings(std::string_view text, const std::vector<Finding>& findings,
                                                        const std::vector<std::string>& lines);

// A stale line as stderr says it: the file, the line, its host code and kind.
Message StaleLineMessage(const std::string& path, const AcceptedLine& line);

}  // namespace velmora
