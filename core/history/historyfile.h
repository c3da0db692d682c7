#pragma once

// A table's history file (NAME.TBL.history): read, proved against the table
// file, and written with the table (see HistoryRecorder).

#include "core/history/historyentry.h"
#include "core/system/message.h"
#include "core/system/sha256.h"
#include "core/table/tablesave.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The history of the table file `table`: `table.history` beside it.
std::string HistoryPathOf(const std::string& table);

// A history as read: every line that is an entry, in the file's order; the
// line (from 1) where the chain first breaks (a line that is no entry, or
// whose `previous` is not the digest of the line before it; 0: whole); and
// what the next entry chains to.
struct HistoryRead {
    bool found = false;  // the file is there
    std::vector<HistoryEntry> entries;
    int brokenLine = 0;
    std::string lastLineDigest = kNoPreviousLine;
    std::optional<Message> problem;  // the file is there and does not read
};

// The entries of the text of a history.
HistoryRead ParseHistory(std::string_view text);
// The history at `historyPath`, never through a symbolic link; not found when nothing is there.
HistoryRead ReadHistory(const std::string& historyPath);

// What proving a history against its table file finds first.
enum class HistoryFault {
    None,            // the chain is whole and the file is the last entry's "after"
    NoHistory,       // no history, or no entry in it
    LineChanged,     // a line changed, removed or reordered (`line`)
    ChangedOutside,  // the file changed outside the program after the entry of `time`
    NotCompleted,    // the last entry (of `time`) was written, its table never put in place
};

struct HistoryProof {
    HistoryFault fault = HistoryFault::None;
    int line = 0;
    std::string time;

    bool Whole() const { return fault == HistoryFault::None; }
    // What the fault is, naming the table file `table`; none while whole.
    std::optional<Message> FaultMessage(const std::string& table) const;
};

// Proves `history` against the table file's size and digest `table`.
HistoryProof ProveHistory(const HistoryRead& history, const FileDigest& table);

// Appends an entry to the history of the table a write makes (TableWriteRecord):
// once the new table is synced, the entry (its size and digest "after" the
// new table's, "before" the source's) is appended and synced, then the table
// is put in place. Written under another name than `source` (the file the
// table was made from), the new table's history starts as a copy of the
// source's. The history file is held to the writer's rules: no symbolic link,
// no file of another user unless writable by its group, one of the user's (a
// team's table), a regular file with no further names; a history that cannot
// be written stops the write. A new history takes its table's group and mode.
class HistoryRecorder : public TableWriteRecord {
public:
    // `entry`: its command and reason; the rest is filled in when it is
    // written, its changes from the host code bytes of the source and `hostCodes`,
    // the new table's (the head of its file).
    HistoryRecorder(HistoryEntry entry, std::string source, std::vector<std::uint8_t> hostCodes);
    ~HistoryRecorder() override;
    HistoryRecorder(const HistoryRecorder&) = delete;
    HistoryRecorder& operator=(const HistoryRecorder&) = delete;

    std::optional<Message> Record(const std::string& target, const FileStamp& after) override;
    void Unrecord() override;

    // The entry as written (after Record).
    const HistoryEntry& Entry() const { return m_entry; }

private:
    std::optional<Message> Append(const std::string& historyPath, const std::string& table);
    std::optional<Message> Copy(const std::string& from, const std::string& historyPath);

    HistoryEntry m_entry;
    std::string m_source;
    std::vector<std::uint8_t> m_hostCodes;
    int m_fd = -1;             // the history appended to, until the table is in place
    long long m_oldSize = -1;  // its size before the entry
    std::string m_created;     // a history the entry made, removed by Unrecord
};

}  // namespace velmora
