#include "core/codes/cp932.h"

#include "core/system/iconvconverter.h"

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

Cp932DoubleByteCharacters DecodeCp932DoubleByteCodes() {
    Cp932DoubleByteCharacters out;
    std::vector<std::uint16_t> all;
    std::string bytes;
    for (unsigned lead = 0x81; lead <= 0xFC; ++lead)
        for (unsigned trail = 0x40; trail <= 0xFC; ++trail)
            if (IsCp932LeadByte(static_cast<unsigned char>(lead)) &&
                IsCp932TrailByte(static_cast<unsigned char>(trail))) {
                all.push_back(static_cast<std::uint16_t>(lead << 8 | trail));
                bytes += static_cast<char>(lead);
                bytes += static_cast<char>(trail);
            }
    // A code that does not decode becomes 0xFF, a byte UTF-8 never holds, and
    // is skipped whole: every code gives one character or that mark.
    std::string decoded;
    if (!Decoder().ConvertAppending(decoded, bytes, "\xFF", [](std::string_view) -> std::size_t { return 2; }))
        return out;
    out.codes.reserve(all.size());
    out.ends.reserve(all.size());
    out.text.reserve(decoded.size());
    std::string_view rest = decoded;
    for (const std::uint16_t code : all) {
        if (!rest.empty() && rest.front() == '\xFF') {
            rest.remove_prefix(1);
            continue;
        }
        const auto c = DecodeUtf8Char(rest);
        if (!c)
            return Cp932DoubleByteCharacters{};  // not one character per code: the codec is not what it was made for
        out.codes.push_back(code);
        out.text.append(rest.substr(0, c->length));
        out.ends.push_back(static_cast<std::uint32_t>(out.text.size()));
        rest.remove_prefix(c->length);
    }
    if (!rest.empty()) return Cp932DoubleByteCharacters{};
    return out;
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
