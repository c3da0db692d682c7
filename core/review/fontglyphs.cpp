#include "core/review/fontglyphs.h"

#include "core/system/dynamiclibrary.h"
#include "core/system/posixfile.h"
#include "res/strings.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cerrno>
#include <memory>

namespace velmora {
namespace {

// FreeType, opened when a check first reads a font.
struct FreeType {
    DynamicLibrary library{VELMORA_FREETYPE_SONAME};
    VELMORA_DYNAMIC_FUNCTION(library, FT_Init_FreeType);
    VELMORA_DYNAMIC_FUNCTION(library, FT_Done_FreeType);
    VELMORA_DYNAMIC_FUNCTION(library, FT_New_Memory_Face);
    VELMORA_DYNAMIC_FUNCTION(library, FT_Done_Face);
    VELMORA_DYNAMIC_FUNCTION(library, FT_Select_Charmap);
    VELMORA_DYNAMIC_FUNCTION(library, FT_Get_First_Char);
    VELMORA_DYNAMIC_FUNCTION(library, FT_Get_Next_Char);
};

}  // namespace

std::variant<FontGlyphs, Message> FontGlyphs::Load(const std::string& path) {
    // Only a regular file is read (a FIFO named in the settings must not hang the check).
    std::string bytes;
    int error = 0;
    constexpr std::size_t kMaxFontSize = 64u << 20;
    switch (ReadWholeFile(path, kMaxFontSize, bytes, &error)) {
        case ReadResult::Ok: break;
        case ReadResult::Missing: return Message(IDS_EUDC_READ_FAILED, {path, ErrnoText(ENOENT)});
        case ReadResult::Failed: return Message(IDS_EUDC_READ_FAILED, {path, ErrnoText(error)});
        case ReadResult::NotRegular:
        case ReadResult::TooLarge: return Message(IDS_EUDC_NOT_A_FONT, {path});
    }
    const FreeType& ft = Opened<FreeType>();
    if (auto failed = ft.library.Failure()) return *std::move(failed);
    FT_Library library = nullptr;
    if (ft.FT_Init_FreeType(&library) != 0) return Message(IDS_NO_INPUT_BUFFER);
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> ownLibrary(library, ft.FT_Done_FreeType);
    FT_Face face = nullptr;
    if (ft.FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(bytes.data()),
                              static_cast<FT_Long>(bytes.size()), 0, &face) != 0)
        return Message(IDS_EUDC_NOT_A_FONT, {path});
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> ownFace(face, ft.FT_Done_Face);
    if (ft.FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0) return Message(IDS_EUDC_NOT_A_FONT, {path});
    FontGlyphs glyphs;
    FT_UInt glyph = 0;
    for (FT_ULong c = ft.FT_Get_First_Char(face, &glyph); glyph != 0; c = ft.FT_Get_Next_Char(face, c, &glyph))
        glyphs.m_characters.push_back(static_cast<char32_t>(c));
    std::sort(glyphs.m_characters.begin(), glyphs.m_characters.end());
    return glyphs;
}

bool FontGlyphs::Has(char32_t c) const { return std::binary_search(m_characters.begin(), m_characters.end(), c); }

}  // namespace velmora
