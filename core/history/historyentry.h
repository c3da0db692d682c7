#pragma once

// One entry of a table's history (NAME.TBL.history beside the table): who
// changed which cells of the table, when, with which command and why, and
// the table's size and SHA-256 before and after. The history is JSON Lines,
// an entry a line, each carrying the SHA-256 of the line before it (the
// first: of nothing), so a line removed, reordered or edited breaks the chain.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// One host code an entry changed: from PC code `before` to `after` (any two
// bytes, as an undefined or malformed cell holds them).
struct HistoryChange {
    int hostCode = 0;
    int before = 0;
    int after = 0;

    bool operator==(const HistoryChange&) const = default;
};

// How an entry's change resolved the conflict of a merge at one host code:
// `took` is ours, theirs, base, the PC code given (four hex digits), or
// unresolved (ours's code kept).
struct HistoryResolution {
    int hostCode = 0;
    std::string took;

    bool operator==(const HistoryResolution&) const = default;
};

struct HistoryEntry {
    std::string time;  // ISO 8601, UTC: 2026-12-18T06:36:12Z
    std::string user;  // the login name
    unsigned long long uid = 0;
    std::string machine;  // the machine's name
    std::string program;
    std::string version;
    std::string command;  // --set, --apply, --import, save
    unsigned long long sizeBefore = 0;
    std::string sha256Before;  // 64 lower-case hex digits
    unsigned long long sizeAfter = 0;
    std::string sha256After;
    std::string reason;  // may be empty
    // The entry before this one was not completed: its table never took its place.
    bool previousNotCompleted = false;
    std::vector<HistoryChange> changes;
    // A merge's conflicts and how each was resolved ("resolved", written only when any).
    std::vector<HistoryResolution> resolved;
    std::string previousLine;  // the SHA-256 of the line before (kNoPreviousLine for the first)

    bool operator==(const HistoryEntry&) const = default;
};

// The SHA-256 of nothing: what the first entry of a history chains to.
extern const std::string kNoPreviousLine;

// The entry as one line of JSON, without the line break.
std::string HistoryLine(const HistoryEntry& entry);

// The entry a line of a history holds; none for anything else (not JSON, a
// field missing or of another kind, a code that is not four hex digits).
std::optional<HistoryEntry> ParseHistoryLine(std::string_view line);

// What the next line chains to: the SHA-256 of `line` (without its line break).
std::string LineDigest(std::string_view line);

// The time `seconds` after the epoch as an entry writes it.
std::string HistoryTime(long long seconds);

// An entry of this run's user, machine, program and version at the time now.
HistoryEntry NewHistoryEntry();

}  // namespace velmora
