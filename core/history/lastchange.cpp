/*
 * Builds a table's history as the window shows it: digest the table file unless its digest is
 * known, read the history file, prove the two against each other, then index the newest change per
 * host code. A stage that fails ends the work there, leaving a message in the state and no
 * entries.
 */
#include "core/history/lastchange.h"

#include "core/history/historyfile.h"
#include "core/system/posixfile.h"
#include "core/system/sha256.h"
#include "res/strings.h"

#include <cerrno>
#include <new>

namespace velmora {

std::map<int, LastChange> LastChangeByHost(const std::vector<HistoryEntry>& entries) {
    std::map<int, LastChange> last;
    // Later entries overwrite earlier ones, so the newest wins; a plain insert would keep the
    // oldest.
    for (const HistoryEntry& entry : entries)
        for (const HistoryChange& change : entry.changes)
            last.insert_or_assign(change.hostCode, LastChange{entry.time, entry.user, entry.reason});
    return last;
}

std::string LastChangeText(const LastChange& change) {
    return FormatText(LoadString(IDS_STATUS_LAST_CHANGE), {change.time, change.user});
}

TableHistory TableHistory::Read(const std::string& table, const std::optional<FileDigest>& known) {
    TableHistory history;
    history.state = Message(IDS_HISTORY_NONE, {table.empty() ? std::string(LoadString(IDS_UNTITLED)) : table});
    if (table.empty()) return history;
    try {
        const auto digest = known ? known : DigestFile(table);
        if (!digest) {
            history.state = Message(IDS_HISTORY_TABLE_UNREADABLE, {table, ErrnoText(errno)});
            return history;
        }
        HistoryRead read = ReadHistory(HistoryPathOf(table));
        if (read.problem) {
            history.state = *read.problem;
            return history;
        }
        const HistoryProof proof = ProveHistory(read, *digest);
        history.state = proof.FaultMessage(table).value_or(Message(IDS_HISTORY_WHOLE, {table}));
        // Must come before the move below empties read.entries. A history whose proof finds a
        // fault still keeps its entries.
        history.lastChanges = LastChangeByHost(read.entries);
        history.entries = std::move(read.entries);
    } catch (const std::bad_alloc&) {
        // Drops what was filled in before memory ran out, so no partial history stays beside the
        // message.
        history = TableHistory{};
        history.state = Message(IDS_HISTORY_UNREADABLE, {HistoryPathOf(table), ErrnoText(ENOMEM)});
    }
    return history;
}

// The pointer leads into lastChanges, so it is good only while that map keeps the element.
const LastChange* TableHistory::LastChangeOf(int code) const {
    const auto found = lastChanges.find(code);
    return found == lastChanges.end() ? nullptr : &found->second;
}

}  // namespace velmora
