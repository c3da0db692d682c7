#pragma once

// The table as an ICU converter source (.ucm): the whole host code page as
// the site uses it, for `makeconv` and every program that converts with ICU.

#include "core/codes/hostcodepage.h"
#include "core/system/message.h"
#include "core/table/hostcodetable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora {

// One host double-byte code of a table file and the PC code the file maps it to.
struct UcmCell {
    int hostCode;  // 0x4040, or first byte 0x41..0x7F and second byte 0x41..0xFE
    std::uint8_t pcLead;
    std::uint8_t pcTrail;
};

// The converter source named `codeSetName` of `cells` (any order; the first
// of a host code counts), read from the table file `tablePath` (named in a
// comment): class EBCDIC_STATEFUL (shift-out 0x0E, shift-in 0x0F), the single
// bytes as the system's conversion of the host code page `page` maps them, each cell of a defined
// PC code with the Unicode of that code (user-defined PC codes in the private
// use area, as the CP932 codec maps them). Undefined codes, codes that do not
// decode and any host code outside the table file's layout are left out.
// Where several host codes give the same Unicode the first in host code
// order (single bytes first) is the round trip (|0) and the others convert to
// Unicode only (|3); so does a cell of two characters. As in ICU's own
// IBM-939 source, U+000E and U+000F convert to the single-byte substitute
// 0x3F (|2), and of each pair of characters ICU's converter of `page` takes to
// one host code (U+301C and U+FF5E, U+2014 and U+2015, ...) the one the table
// lacks converts to the host code of the other (|1): host text typed on
// either platform converts back. Sorted by Unicode.
std::string UcmSource(const std::vector<UcmCell>& cells, const std::string& codeSetName, const std::string& tablePath,
                      HostCodePage page = kDefaultHostCodePage);

// The display cells of a loaded table (the space cell as 0x4040; the filler
// cells xx40 and xxFF left out).
std::vector<UcmCell> UcmCellsOf(const HostCodeTable& table);

// UcmSource of a loaded table's display cells.
std::string UcmSource(const HostCodeTable& table, const std::string& codeSetName,
                      HostCodePage page = kDefaultHostCodePage);

// The converter name makeconv gives the source file at `path`: its base name
// without the last extension, as it is.
std::string ConverterNameOfFile(const std::string& path);

// Nothing when makeconv takes `name` (1 to 59 ASCII letters, digits, '-' and
// '_') and ICU has no converter of that name or alias (`ibm-939`, `cp939`,
// `939`, ... as `uconv -l` lists them, in any case); else the message that
// says why the name is refused.
std::optional<Message> CheckConverterName(const std::string& name);

// A converter name for the source file at `path` that makeconv takes:
// ConverterNameOfFile with every character but ASCII letters, digits, '-'
// and '_' as '_' (for a source written to standard output, named after the table).
std::string ConverterNameFor(const std::string& path);

}  // namespace velmora
