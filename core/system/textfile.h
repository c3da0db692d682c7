#pragma once

// A text file a reader takes whole (a difference, the accepted findings),
// bounded in size, or the message that says why it does not read.

#include "core/system/message.h"

#include <cstddef>
#include <string>
#include <variant>

namespace velmora {

// The bytes of the regular file at `path` (ReadWholeFile), or the message:
// `tooLargeId` (%d `maxSize`, the path as its detail) for a larger file, else
// IDS_IMPORT_READ_FAILED naming the file and why. With `missingIsEmpty`, a
// file that is not there reads as empty.
std::variant<std::string, Message> ReadTextFile(const std::string& path, std::size_t maxSize, int tooLargeId,
                                                bool missingIsEmpty = false);

}  // namespace velmora
