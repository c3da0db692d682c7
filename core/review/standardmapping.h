#pragma once

// The standard host-to-PC mapping of a host code page: what ICU's converter of
// the code page (ibm-939 by default) makes of every host double-byte code,
// converted on to Windows' code page 932 with that converter's fallbacks --
// for IBM-939 cell for cell what Java's IBM939 and windows-31j charsets give
// too -- laid out as a table file exactly as the sample (samples/IBM939.TBL)
// is laid out.

#include "core/codes/hostcodepage.h"
#include "core/table/hostcodetable.h"

#include <string>
#include <vector>

namespace velmora {

inline constexpr int kStandardTblFileSize = 24000;
// The bytes of the file that hold host codes: the space, then 63 blocks
// (first bytes 0x41..0x7F); the rest, to kStandardTblFileSize, is 0xFC.
inline constexpr int kStandardTblCodeBytes = 2 + kTblBlockSize * (0x7F - 0x41 + 1);

// The table file of the standard mapping, kStandardTblFileSize bytes: the
// PC code of every host code the layout has (the host space 0x4040, then
// for each first byte 0x41..0x7F the 190 second bytes 0x41..0xFE: 11,971
// codes in the first kStandardTblCodeBytes bytes); a code the conversion does not
// map to exactly one double-byte PC code, and the bytes after the last
// block, are 0xFC 0xFC. Empty when the system's ICU lacks either converter.
std::string BuildStandardTblFile(HostCodePage page = kDefaultHostCodePage);

// The second step of the standard mapping, from Unicode to a PC code: the PC
// code it gives each of `texts` (UTF-8: one character, or the few of a cell)
// through Windows' code page 932 with that conversion's fallbacks (U+00A6 to
// FA55, as 426A maps), -1 where it gives no double-byte code. Empty when the
// system's ICU lacks the conversion.
std::vector<int> StandardPcCodesOf(const std::vector<std::string>& texts);

// The standard mapping as a display table, built from that file as a load
// builds it; without the conversion the table is absent. Its path is empty.
HostCodeTable BuildStandardMapping(HostCodePage page = kDefaultHostCodePage);

// BuildStandardMapping's table, built at the first call for the code page and
// kept for the run.
const HostCodeTable& StandardMapping(HostCodePage page = kDefaultHostCodePage);

// Its name, as the comparison strip and the printed header show it:
// 標準ﾏｯﾋﾟﾝｸﾞ（IBM930→CP932）.
std::string StandardMappingName(HostCodePage page);

}  // namespace velmora
