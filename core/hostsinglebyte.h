#pragma once

// The single-byte half of the host code page: the system's own IBM-939
// conversion (iconv "IBM939"), the same for every site's table.

#include <array>
#include <string>

namespace velmora {

inline constexpr unsigned char kShiftOut = 0x0E;  // double-byte characters follow
inline constexpr unsigned char kShiftIn = 0x0F;   // single-byte characters follow

// For each host byte, its character in UTF-8; empty for a byte the
// conversion does not map and for the two shifts. Built once.
const std::array<std::string, 256>& HostSingleBytes();

}  // namespace velmora
