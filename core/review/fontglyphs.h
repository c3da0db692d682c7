#pragma once

// The characters a font file has glyphs for, read from its character map
// with FreeType: what the check of a table asks of the site's font of
// user-defined characters.

#include "core/system/message.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora {

class FontGlyphs {
public:
    // The character map of the font file at `path` (its first face), or the
    // message saying why it cannot be read or is no font.
    static std::variant<FontGlyphs, Message> Load(const std::string& path);

    bool Has(char32_t c) const;

private:
    std::vector<char32_t> m_characters;  // ascending
};

}  // namespace velmora
