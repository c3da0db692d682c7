#pragma once

// The one hex reader of every text a user types.

#include <string_view>

namespace velmora {

// The value of 1 to 8 hexadecimal digits (either case); -1 for an empty
// text, a longer one or a byte that is no digit. The one hex reader of
// every text a user types.
long ParseHexDigits(std::string_view digits);

// The value of 4 hexadecimal digits; -1 when a byte is not one; 0 for any other length.
int HexToInt(std::string_view text);

}  // namespace velmora
