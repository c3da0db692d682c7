#pragma once

// The digest of a loaded table's file without reading the file again.

#include "core/system/sha256.h"
#include "core/table/hostcodetable.h"

#include <optional>

namespace velmora {

// The size and digest of the file `table` was loaded from (or last saved
// to), as that pass through the file found them, while the file still has the
// size and modification time it had then; nullopt otherwise (no file, or one
// changed since: the caller reads it anew with DigestFile).
std::optional<FileDigest> UnchangedFileDigest(const HostCodeTable& table);

}  // namespace velmora
