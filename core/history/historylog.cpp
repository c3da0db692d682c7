/*
 * Lists a table's recorded changes as tab-separated lines and reports whether its history holds.
 * ReadHistoryLog digests the table, reads the history beside it, formats the entries and then
 * proves them; a table or history that does not read ends it early with a fault and no lines.
 */
#include "core/history/historylog.h"

#include "core/codes/textescape.h"
#include "core/history/historyfile.h"
#include "core/system/posixfile.h"
#include "core/system/sha256.h"
#include "res/strings.h"

#include <cerrno>
#include <cstdio>

namespace velmora {
namespace {

std::string CodeText(int code) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", static_cast<unsigned>(code) & 0xFFFF);
    return text;
}

}  // namespace

std::string HistoryLogLines(const std::vector<HistoryEntry>& entries, std::optional<int> host) {
    std::string lines;
    // Newest entry first, with the changes inside an entry in their recorded order. An entry
    // without changes gives no line.
    for (auto entry = entries.rbegin(); entry != entries.rend(); ++entry) {
        for (const HistoryChange& change : entry->changes) {
            if (host && change.hostCode != *host) continue;
            // Free text is escaped before the tabs and line break that separate the fields are
            // added.
            lines += EscapeField(entry->time) + '\t' + EscapeField(entry->user) + '\t' + EscapeField(entry->command) +
                     '\t' + CodeText(change.hostCode) + '\t' + CodeText(change.before) + '\t' + CodeText(change.after) +
                     '\t' + EscapeField(entry->reason) + '\n';
        }
    }
    return lines;
}

HistoryLog ReadHistoryLog(const std::string& table, std::optional<int> host) {
    HistoryLog log;
    const auto digest = DigestFile(table);
    if (!digest) {
        log.fault = Message(IDS_HISTORY_TABLE_UNREADABLE, {table, ErrnoText(errno)});
        return log;
    }
    const HistoryRead history = ReadHistory(HistoryPathOf(table));
    if (history.problem) {
        log.fault = *history.problem;
        return log;
    }
    // Filled in before the proof, so a broken chain still shows its entries along with the fault.
    log.lines = HistoryLogLines(history.entries, host);
    const HistoryProof proof = ProveHistory(history, *digest);
    log.fault = proof.FaultMessage(table);
    log.status = proof.Whole() ? kHistoryWhole : kHistoryFault;
    return log;
}

}  // namespace velmora
