#include "core/cp932.h"

#include "core/iconvconverter.h"

#include <algorithm>

namespace velmora {
namespace {

// A lead byte takes its trail byte with it, so one bad character never turns
// its neighbours into another one.
std::size_t BadCharacterLength(std::string_view rest) {
    return rest.size() >= 2 && IsCp932LeadByte(static_cast<unsigned char>(rest[0])) &&
                   IsCp932TrailByte(static_cast<unsigned char>(rest[1]))
               ? 2
               : 1;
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

std::optional<std::string> Cp932ToUtf8(std::string_view bytes) { return Decoder().Convert(bytes, nullptr); }

bool IsCp932DoubleByteCode(unsigned char lead, unsigned char trail) {
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    return IsCp932LeadByte(lead) && IsCp932TrailByte(trail) && Decoder().ConvertsWhole({bytes, 2});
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
    // Character by character; a byte that starts no character counts alone.
    std::size_t bytes = 0;
    while (!utf8.empty()) {
        const auto c = DecodeUtf8Char(utf8);
        const std::size_t len = c ? c->length : 1;
        const auto one = c ? Utf8ToCp932(utf8.substr(0, len)) : std::nullopt;
        bytes += one ? one->size() : 1;
        utf8.remove_prefix(len);
    }
    return bytes;
}

bool IsValidUtf8(std::string_view text) {
    while (!text.empty()) {
        const auto c = DecodeUtf8Char(text);
        if (!c) return false;
        text.remove_prefix(c->length);
    }
    return true;
}

std::optional<Utf8Char> DecodeUtf8Char(std::string_view text) {
    if (text.empty()) return std::nullopt;
    const auto c = static_cast<unsigned char>(text[0]);
    if (c < 0x80) return Utf8Char{c, 1};
    const std::size_t len = (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : (c & 0xF8) == 0xF0 ? 4 : 0;
    if (len == 0 || text.size() < len) return std::nullopt;
    char32_t cp = c & (0x7F >> len);
    for (std::size_t k = 1; k < len; ++k) {
        const auto cc = static_cast<unsigned char>(text[k]);
        if ((cc & 0xC0) != 0x80) return std::nullopt;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not UTF-8.
    static constexpr char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < kMin[len] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
    return Utf8Char{cp, len};
}

}  // namespace velmora
