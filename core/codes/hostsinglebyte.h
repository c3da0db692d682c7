#pragma once

// The single-byte half of a host code page: the system's own conversion
// (iconv "IBM930", "IBM939", ...), the same for every site's table.

#include "core/codes/hostcodepage.h"

#include <array>
#include <string>

namespace velmora {

inline constexpr unsigned char kShiftOut = 0x0E;  // double-byte characters follow
inline constexpr unsigned char kShiftIn = 0x0F;   // single-byte characters follow

// For each host byte of `page`, its character in UTF-8; empty for a byte the
// code page does not map (as ICU's converter of the code page leaves it, where
// the system's gives it SUB) and for the two shifts. Built once per code page.
const std::array<std::string, 256>& HostSingleBytes(HostCodePage page = kDefaultHostCodePage);

}  // namespace velmora
