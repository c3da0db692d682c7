/*
 * Reads a whole font file into memory and keeps the list of characters it maps, so later lookups
 * need neither the file nor the font library. Load returns either a filled object or the message
 * for the step that failed, and Has halves its way through the kept list, which works because that
 * list is ascending.
 */
#include "core/review/fontglyphs.h"

#include "core/system/optionalformats.h"
#include "core/system/posixfile.h"
#include "res/strings.h"

#include <algorithm>
#include <cerrno>

namespace velmora {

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
    // Asked for after the file is read, so an unreadable file is reported as such even where the
    // library is missing.
    const auto& formats = Formats();
    if (const auto* missing = std::get_if<Message>(&formats)) return *missing;
    bool noMemory = false;
    auto characters = std::get<const OptionalFormats*>(formats)->FontCharacters(bytes, noMemory);
    // Tested before the empty result, so that a lack of memory is not reported as a bad font.
    if (noMemory) return Message(IDS_NO_INPUT_BUFFER);
    if (!characters) return Message(IDS_EUDC_NOT_A_FONT, {path});
    FontGlyphs glyphs;
    glyphs.m_characters = std::move(*characters);
    return glyphs;
}

bool FontGlyphs::Has(char32_t c) const { return std::binary_search(m_characters.begin(), m_characters.end(), c); }

}  // namespace velmora
