#include "core/textescape.h"

#include "core/cp932.h"

#include <cstdio>

namespace velmora {

std::string EscapeField(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        // A byte that starts no character passes as it is.
        const std::size_t len = c ? c->length : 1;
        const char32_t cp = c ? c->codePoint : 0x100;
        if (cp == '\\') {
            out += "\\\\";
        } else if (cp == '\t') {
            out += "\\t";
        } else if (cp == '\n') {
            out += "\\n";
        } else if (cp == '\r') {
            out += "\\r";
        } else if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", static_cast<unsigned>(cp));
            out += buf;
        } else {
            out.append(utf8.substr(0, len));
        }
        utf8.remove_prefix(len);
    }
    return out;
}

}  // namespace velmora
