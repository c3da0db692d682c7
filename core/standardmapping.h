#pragma once

// The standard host-to-PC mapping: what the system's own conversion (iconv,
// IBM-939 to CP932) makes of every host double-byte code, laid out as a
// table file exactly as samples/make-IBM939.sh lays out the sample.

#include "core/hostcodetable.h"

#include <string>

namespace velmora {

inline constexpr int kStandardTblFileSize = 24000;

// The table file of the standard mapping, kStandardTblFileSize bytes: the
// host space 0x4040 as 0x8140 at the start, then for each host first byte from
// 0x41 the 190 PC codes of the second bytes 0x41..0xFE; a code the conversion
// does not map, and the bytes after the last whole block, are 0xFC 0xFC.
// Empty when the system has no IBM-939 conversion.
std::string BuildStandardTblFile();

// The standard mapping as a display table, built from that file as a load
// builds it; without the system's conversion the table is absent. Its path is empty.
HostCodeTable BuildStandardMapping();

// BuildStandardMapping's table, built at the first call and kept for the run.
const HostCodeTable& StandardMapping();

}  // namespace velmora
