/*
 * Turns hexadecimal text into a number digit by digit, with -1 as the mark of a bad digit at both
 * levels.
 */
#include "core/codes/hexdigits.h"

namespace velmora {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

long ParseHexDigits(std::string_view digits) {
    if (digits.empty() || digits.size() > 8) return -1;
    long value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return -1;
        // For "1F" the value goes from 0 to 1, then to 1 * 16 + 15 = 31.
        value = value * 16 + digit;
    }
    return value;
}

int HexToInt(std::string_view text) {
    if (text.size() != 4) return 0;
    // A bad digit passes through as -1, while a wrong length gives the same 0 as "0000".
    return static_cast<int>(ParseHexDigits(text));
}

}  // namespace velmora
