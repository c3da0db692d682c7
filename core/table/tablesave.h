#pragma once

// Writing an edited table back to a table file: the table's host code bytes
// and, after them, every other byte of the file it was loaded from, as the
// table holds them (the file itself need not be there any more), through the
// one safe writer (whole and new, or untouched), with the copy NAME~ kept.

#include "core/system/message.h"
#include "core/table/hostcodetable.h"

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace velmora {

// Whether the file at `path` no longer has the contents `stamp` recorded
// (other bytes, another size, or gone); a file only touched is unchanged.
bool FileChangedSince(const std::string& path, const FileStamp& stamp);

// Whether nothing is at `path` any more: the file was removed or moved away.
bool FileGone(const std::string& path);

// Whether `a` and `b` name the same file (the same device and node), or,
// where one does not exist, the same absolute path.
bool SameFile(const std::string& a, const std::string& b);

// What is written with a table file, between the new file's sync and its
// taking the target's place (the table's history): a kill between the two
// leaves the target as it was and the record made.
class TableWriteRecord {
public:
    virtual ~TableWriteRecord() = default;
    // Called once the new contents (`after`) are synced, before they take the
    // place of `target` (the file behind a link): a message stops the write,
    // nothing written.
    virtual std::optional<Message> Record(const std::string& target, const FileStamp& after) = 0;
    // The new contents did not take their place after Record: takes the record back.
    virtual void Unrecord() = 0;
};

// Writes `table` to `target`: its FileHostCodeBytes(), then `tail` (the
// bytes of its file past the host codes, as the table holds them). With
// `backups` (BackupPathsOf: the newest first), the file now at `target`, if
// there is one, is kept by the same save as the first of them, the ones kept
// before moving one name down and the one past the last removed: a new file
// with the group and mode of the table (its owner as the table's new one, see
// SafeFile), put in place of whatever has that name (never written through a
// link; another user's stale copy is replaced, or the save says why it cannot
// be). The copies are moved only once the new table is synced and recorded,
// and moved back if it then cannot take the target's place, so a save that
// writes nothing leaves the copies as they were. With a `record`, that is
// made once the new table is synced, before it is put in place (standard
// output takes none). The stamp of what was written, or the message saying
// why nothing was.
std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, std::string_view tail,
                                                const std::string& target, const std::vector<std::string>& backups,
                                                TableWriteRecord* record = nullptr);
// The same with one copy `backup` (none when empty).
std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, std::string_view tail,
                                                const std::string& target, const std::string& backup,
                                                TableWriteRecord* record = nullptr);

// The name the file `path` is kept under before it is first saved over: `path~`.
std::string BackupPathOf(const std::string& path);

// The names of `generations` copies of the file `path`, the newest first:
// `path~` for one; `path.~1~`, `path.~2~`, ... for more; none for 0.
std::vector<std::string> BackupPathsOf(const std::string& path, int generations);

}  // namespace velmora
