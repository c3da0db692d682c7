#pragma once

// A conversion between two encodings through the C library's iconv.

#include <iconv.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

class IconvConverter {
public:
    IconvConverter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~IconvConverter();
    IconvConverter(const IconvConverter&) = delete;
    IconvConverter& operator=(const IconvConverter&) = delete;

    bool ok() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // How many bytes at the start of `rest` make up one sequence that does not convert.
    using BadLength = std::size_t (*)(std::string_view rest);

    // Converts `in`, in time linear in its size. A sequence that does not convert
    // is replaced by `replacement` (which may be empty) and skipped, `badLength`
    // bytes long (one byte without it); with no replacement, or once more than
    // `maxBad` sequences were replaced, it ends the conversion with nullopt.
    std::optional<std::string> Convert(std::string_view in, const char* replacement, BadLength badLength = nullptr,
                                       std::size_t maxBad = SIZE_MAX);

    // Convert, appending to `out`, so a caller converting many short pieces can
    // reuse one buffer; false where Convert gives nullopt (`out` then holds its
    // old contents and part of the conversion).
    // Whether the few bytes of `in` (at most 16) convert whole, with no bad
    // sequence; the output is dropped. For checking one character at a time.
    bool ConvertsWhole(std::string_view in);
    bool ConvertAppending(std::string& out, std::string_view in, const char* replacement, BadLength badLength = nullptr,
                          std::size_t maxBad = SIZE_MAX);

private:
    iconv_t m_cd;
};

}  // namespace velmora
