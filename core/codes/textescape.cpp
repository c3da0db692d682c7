#include "core/codes/textescape.h"

#include "core/codes/cp932.h"

#include <cstdio>

namespace velmora {
namespace {

void AppendHex(std::string& out, unsigned value) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "\\x%02X", value);
    out += buf;
}

}  // namespace

std::string EscapeField(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        if (!c) {
            AppendHex(out, static_cast<unsigned char>(utf8.front()));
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
                if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F))
                    AppendHex(out, static_cast<unsigned>(cp));
                else
                    out.append(utf8.substr(0, c->length));
                break;
        }
        utf8.remove_prefix(c->length);
    }
    return out;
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
