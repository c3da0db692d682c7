#pragma once

// The one hex reader of every text a user types, and the hex digits the
// lines of output are written with.

#include <string_view>

namespace velmora {

// The value of 1 to 8 hexadecimal digits (either case); -1 for an empty
// text, a longer one or a byte that is no digit. The one hex reader of
// every text a user types.
long ParseHexDigits(std::string_view digits);

// The value of 4 hexadecimal digits; -1 when a byte is not one; 0 for any other length.
int HexToInt(std::string_view text);

// The digits of the lines the program writes, by value.
inline constexpr char kUpperHexDigits[] = "0123456789ABCDEF";

// The low `count` hex digits of `value`, upper-case, at `at` (no terminator).
inline void WriteUpperHex(char* at, unsigned value, int count) {
    for (int i = count - 1; i >= 0; --i, value >>= 4) at[i] = kUpperHexDigits[value & 15];
}

}  // namespace velmora
