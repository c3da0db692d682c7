#pragma once

// What `velmora --log FILE [HOST]` prints of a table's history, and the
// status it ends with.

#include "core/history/historyentry.h"
#include "core/system/message.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

// The statuses of --log: the history proves the file; a fault (named by the
// message); trouble (a file does not read).
inline constexpr int kHistoryWhole = 0, kHistoryFault = 1, kHistoryTrouble = 2;

// The entries newest first, a line per changed host code (only `host`, when
// given): TIME, USER, COMMAND, HOST, OLD, NEW and REASON, tab-separated, each
// field with no control left for a terminal (as --dump escapes).
std::string HistoryLogLines(const std::vector<HistoryEntry>& entries, std::optional<int> host);

struct HistoryLog {
    std::string lines;             // HistoryLogLines
    std::optional<Message> fault;  // the first fault, or the trouble
    int status = kHistoryTrouble;
};

// The history of the table file `table` as --log prints it, proved against the file.
HistoryLog ReadHistoryLog(const std::string& table, std::optional<int> host);

}  // namespace velmora
