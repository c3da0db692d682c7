#pragma once

// The one Shift-JIS (code page 932) codec of the program. Everything that
// reads or writes Shift-JIS goes through here. The user-defined area
// F040..F9FC maps to the private use area U+E000..U+E757.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// CP932 bytes to UTF-8; nullopt when any byte sequence does not decode.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

// Whether `lead` `trail` is a CP932 double-byte code: a lead byte (81..9F,
// E0..FC), a trail byte (40..7E, 80..FC), and a character there.
bool IsCp932DoubleByteCode(unsigned char lead, unsigned char trail);
constexpr bool IsCp932LeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsCp932TrailByte(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// Every code made of a lead byte and a trail byte (see below) that decodes,
// with its character: code k is codes[k] (lead << 8 | trail), its UTF-8
// text.substr(ends[k - 1] (0 for the first), ends[k]), as Cp932ToUtf8 gives
// it. Decoded in one pass, not one call per code.
struct Cp932DoubleByteCharacters {
    std::vector<std::uint16_t> codes;
    std::vector<std::uint32_t> ends;
    std::string text;
};
Cp932DoubleByteCharacters DecodeCp932DoubleByteCodes();

// CP932 bytes to UTF-8 with every undecodable byte shown as U+FFFD.
std::string Cp932ToUtf8Lenient(std::string_view bytes);

// UTF-8 to CP932; nullopt when the text is not UTF-8 or has a character CP932 lacks.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// The number of bytes `utf8` takes in CP932, a character it lacks counted as
// one byte (the '?' it would become).
std::size_t Cp932Length(std::string_view utf8);

bool IsValidUtf8(std::string_view text);

// The first character of UTF-8 text: its code point and byte length; nullopt
// when the text is empty or does not start with a well-formed character.
struct Utf8Char {
    char32_t codePoint;
    std::size_t length;
};
std::optional<Utf8Char> DecodeUtf8Char(std::string_view text);

}  // namespace velmora
