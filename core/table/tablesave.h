#pragma once

// Writing an edited table back to a table file: the table's host code bytes
// and, after them, every other byte of the file it was loaded from, as that
// file holds it, through the one safe writer (whole and new, or untouched).

#include "core/system/message.h"
#include "core/table/hostcodetable.h"

#include <optional>
#include <string>
#include <variant>

namespace velmora {

// Whether the file at `path` no longer has the contents `stamp` recorded
// (other bytes, another size, or gone); a file only touched is unchanged.
bool FileChangedSince(const std::string& path, const FileStamp& stamp);

// Whether `a` and `b` name the same file (the same device and node), or,
// where one does not exist, the same absolute path.
bool SameFile(const std::string& a, const std::string& b);

// Writes `table` to `target`: its FileHostCodeBytes(), then the bytes of the
// file at `source` from there on. The stamp of what was written, or the
// message saying why nothing was.
std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, const std::string& source,
                                                const std::string& target);

// The name the file `path` is kept under before it is first saved over: `path~`.
std::string BackupPathOf(const std::string& path);

// Keeps a copy of the file at `path` as BackupPathOf(path), through the safe
// writer; the message when that failed.
std::optional<Message> WriteBackup(const std::string& path);

}  // namespace velmora
