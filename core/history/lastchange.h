#pragma once

// What the window shows of a table's history: its entries, whether they
// prove the table file, and who changed each host code last.

#include "core/history/historyentry.h"
#include "core/system/message.h"
#include "core/system/sha256.h"
#include "core/table/reportfacts.h"
#include "res/strings.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// Per file host code, the newest of `entries` (oldest first, as a history
// holds them) that changed it.
std::map<int, LastChange> LastChangeByHost(const std::vector<HistoryEntry>& entries);

// The status bar's words on `change` (IDS_STATUS_LAST_CHANGE).
std::string LastChangeText(const LastChange& change);

// The history of a table file as the window shows it.
struct TableHistory {
    std::vector<HistoryEntry> entries;  // oldest first
    // Whether the history proves the file: the fault (as --log says it), the
    // trouble reading it, or that it is whole.
    Message state{IDS_HISTORY_NONE, {std::string()}};
    std::map<int, LastChange> lastChanges;

    // The history of the table file `table` (empty: a table without a file, 無題),
    // proved against `known`, the file's size and digest where they are known
    // already (else the file is read for them).
    // Never fails: a history that does not read has no entries, its state says why.
    static TableHistory Read(const std::string& table, const std::optional<FileDigest>& known = std::nullopt);
    // The last change of file host code `code`; null when no entry changed it.
    const LastChange* LastChangeOf(int code) const;
};

}  // namespace velmora
