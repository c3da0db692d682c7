/*
 * Escapes backslashes and control characters byte by byte, so that a field stays on one line and
 * within its column, and copies all other UTF-8 bytes unchanged.
 */
#include "core/textescape.h"

#include <cstdio>

namespace velmora {

std::string EscapeField(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        unsigned code = c;
        // A C1 control is two bytes in UTF-8: C2 80..C2 9F.
        if (c == 0xC2 && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[i + 1]);
            if (next >= 0x80 && next <= 0x9F) {
                code = next;
                ++i;
            }
        }
        switch (code) {
            case '\\': out += "\\\\"; continue;
            case '\t': out += "\\t"; continue;
            case '\n': out += "\\n"; continue;
            case '\r': out += "\\r"; continue;
            default: break;
        }
        // The last test separates a decoded C1 control from a lone byte in the same range, which
        // may belong to a longer character: C2 85 prints as \x85, while the 81 in E3 81 82 is
        // copied.
        if (code < 0x20 || code == 0x7F || (code >= 0x80 && code <= 0x9F && code != c)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", code);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

}  // namespace velmora
