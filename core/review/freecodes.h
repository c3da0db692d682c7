#pragma once

// The codes a site can still give a new character: the host codes of the
// host's user-defined area (6941 on, up to 7FFE) that are undefined, and the
// PC codes of the PC's user-defined area (F040..F9FC, CP932 trail bytes only)
// that no host code maps to.

#include "core/table/hostcodetable.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

struct FreeCodes {
    std::vector<int> hostCodes;  // in host code order
    std::vector<int> pcCodes;    // in PC code order
};

FreeCodes FindFreeCodes(const HostCodeTable& table);
// The same over `count` host codes' bytes in file order (FileHostCodeAt).
FreeCodes FreeCodesOfBytes(const std::uint8_t* bytes, int count);

// As --free-codes writes them: a header line (beginning with `#`) and a code
// a line for the host codes, then the same for the PC codes.
std::string FreeCodeLines(const FreeCodes& free);

}  // namespace velmora
