#include "core/cp932.h"

#include "core/iconvconverter.h"

#include <algorithm>

namespace velmora {
namespace {

bool IsLeadByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

bool IsTrailByte(char c) {
    const auto b = static_cast<unsigned char>(c);
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// A lead byte takes its trail byte with it, so one bad character never turns
// its neighbours into another one.
std::size_t BadCharacterLength(std::string_view rest) {
    return rest.size() >= 2 && IsLeadByte(rest[0]) && IsTrailByte(rest[1]) ? 2 : 1;
}

// One conversion descriptor per direction and thread, opened on first use.
IconvConverter& Decoder() {
    thread_local IconvConverter c("UTF-8", "CP932");
    return c;
}

IconvConverter& Encoder() {
    thread_local IconvConverter c("CP932", "UTF-8");
    return c;
}

}  // namespace

std::optional<std::string> Cp932ToUtf8(std::string_view bytes) {
    return Decoder().Convert(bytes, nullptr);
}

std::string Cp932ToUtf8Lenient(std::string_view bytes) {
    return Decoder().Convert(bytes, "\xEF\xBF\xBD", BadCharacterLength).value_or(std::string{});
}

std::optional<std::string> Utf8ToCp932(std::string_view utf8) {
    if (!IsValidUtf8(utf8)) return std::nullopt;
    return Encoder().Convert(utf8, nullptr);
}

std::size_t Cp932Length(std::string_view utf8) {
    if (const auto whole = Utf8ToCp932(utf8)) return whole->size();
    // Character by character: the lead byte of UTF-8 tells each one's length.
    std::size_t bytes = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        std::size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 1;
        len = std::min(len, utf8.size() - i);
        const auto one = Utf8ToCp932(utf8.substr(i, len));
        bytes += one ? one->size() : 1;
        i += len;
    }
    return bytes;
}

bool IsValidUtf8(std::string_view text) {
    std::size_t i = 0;
    const std::size_t n = text.size();
    while (i < n) {
        const auto c = static_cast<unsigned char>(text[i]);
        std::size_t len;
        char32_t cp;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            len = 2;
            cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3;
            cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4;
            cp = c & 0x07;
        } else {
            return false;
        }
        if (i + len > n) return false;
        for (std::size_t k = 1; k < len; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
        static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
        i += len;
    }
    return true;
}

}  // namespace velmora
