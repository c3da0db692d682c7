/*
 * Escapes text for one output field by consuming a view from the left. Runs of printable ASCII are
 * copied whole; anything else is decoded as one UTF-8 character, then copied or escaped.
 * IsPlainField walks the text with the same control ranges but builds nothing.
 */
#include "core/codes/textescape.h"

#include "core/codes/cp932.h"
#include "core/codes/hexdigits.h"

namespace velmora {
namespace {

void AppendHex(std::string& out, unsigned value) {
    char buf[4] = {'\\', 'x'};
    WriteUpperHex(buf + 2, value, 2);
    // The buffer has no terminator, so its length is passed: the four characters are the whole
    // escape.
    out.append(buf, sizeof buf);
}

// A byte that stands for itself: printable ASCII but the backslash.
constexpr bool IsPlainAscii(unsigned char c) { return c >= 0x20 && c < 0x7F && c != '\\'; }

}  // namespace

std::string EscapeField(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    AppendEscapedField(out, utf8);
    return out;
}

void AppendEscapedField(std::string& out, std::string_view utf8) {
    while (!utf8.empty()) {
        std::size_t plain = 0;
        while (plain < utf8.size() && IsPlainAscii(static_cast<unsigned char>(utf8[plain]))) ++plain;
        if (plain > 0) {
            out.append(utf8.substr(0, plain));
            utf8.remove_prefix(plain);
            // The run may have used up the text, and front() below needs a byte, so the loop test
            // runs again.
            continue;
        }
        const auto c = DecodeUtf8Char(utf8);
        if (!c) {
            AppendHex(out, static_cast<unsigned char>(utf8.front()));
            // Only one byte is dropped, so decoding resumes at the next: E3 41 becomes \xE3
            // followed by A.
            utf8.remove_prefix(1);
            continue;
        }
        const char32_t cp = c->codePoint;
        switch (cp) {
            case U'\\': out += "\\\\"; break;
            case U'\t': out += "\\t"; break;
            case U'\n': out += "\\n"; break;
            case U'\r': out += "\\r"; break;
            default:
                // A C1 control takes two bytes in UTF-8 but gets one escape: C2 85 becomes \x85.
                if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
                    AppendHex(out, static_cast<unsigned>(cp));
                else
                    out.append(utf8.substr(0, c->length));
                break;
        }
        utf8.remove_prefix(c->length);
    }
}

bool IsPlainField(std::string_view utf8) {
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        if (!c || c->codePoint < 0x20 || (c->codePoint >= 0x7F && c->codePoint <= 0x9F)) return false;
        utf8.remove_prefix(c->length);
    }
    return true;
}

}  // namespace velmora
