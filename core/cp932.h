#pragma once

// The one Shift-JIS (code page 932) codec of the program. Everything that
// reads or writes Shift-JIS goes through here. The user-defined area
// F040..F9FC maps to the private use area U+E000..U+E757.

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class IconvConverter;

// CP932 bytes to UTF-8; nullopt when any byte sequence does not decode.
std::optional<std::string> Cp932ToUtf8(std::string_view bytes);

// CP932 bytes to UTF-8 with every undecodable byte shown as U+FFFD.
std::string Cp932ToUtf8Lenient(std::string_view bytes);

// UTF-8 to CP932; nullopt when the text is not UTF-8 or has a character CP932 lacks.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);

// The system's IBM-939 conversion of host double-byte codes to CP932.
class HostCodeConverter {
public:
    HostCodeConverter();
    ~HostCodeConverter();
    HostCodeConverter(const HostCodeConverter&) = delete;
    HostCodeConverter& operator=(const HostCodeConverter&) = delete;

    // False when the system has no such conversion: then nothing converts.
    bool ok() const;

    // The CP932 code of `hostCode` (first byte in bits 15..8), sent as one
    // double-byte character (shift out, the two bytes, shift in): exactly two
    // bytes, or nullopt where the conversion gives none or another length.
    std::optional<std::string> ToCp932(int hostCode);

private:
    std::unique_ptr<IconvConverter> m_converter;
    std::string m_buffer;  // reused by every conversion
};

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
