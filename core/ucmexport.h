#pragma once

// The table as an ICU converter source (.ucm): the whole host code page as
// the site uses it, for `makeconv` and every program that converts with ICU.

#include "core/hostcodetable.h"

#include <string>

namespace velmora {

// The converter source named `codeSetName`: class EBCDIC_STATEFUL (shift-out
// 0x0E, shift-in 0x0F), the single bytes as the system's IBM-939 conversion
// maps them, each defined cell's host code with the Unicode of its PC code
// (the 0x4140 cell as 0x4040; user-defined PC codes in the private use area,
// as the CP932 codec maps them). Undefined cells and cells whose PC code does
// not decode are left out. Where several host codes give the same Unicode the
// first in host code order (single bytes first) is the round trip (|0) and the
// others convert to Unicode only (|3); so does a cell of two characters.
// Sorted by Unicode.
std::string UcmSource(const HostCodeTable& table, const std::string& codeSetName);

// The converter name for the source file at `path`: makeconv names the
// converter after the file, so its base name without the extension, every
// character but ASCII letters, digits, '-' and '_' as '_'.
std::string ConverterNameFor(const std::string& path);

}  // namespace velmora
