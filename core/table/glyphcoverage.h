#pragma once

// Which characters the faces of a drawing surface have glyphs for. The core
// decides what a cell shows from these answers; the window layer gives them,
// from the fonts it draws with.

namespace velmora {

// The private use area, where CP932 puts the user-defined characters F040..F9FC.
constexpr bool IsPrivateUseCharacter(char32_t c) { return c >= 0xE000 && c <= 0xF8FF; }

// C0 controls, DEL and C1 controls: never drawn, whatever a font says.
constexpr bool IsControlCharacter(char32_t c) { return c < 0x20 || (c >= 0x7F && c <= 0x9F); }

class GlyphCoverage {
public:
    virtual ~GlyphCoverage() = default;
    // Whether the display face itself has a glyph for `c`.
    virtual bool DisplayFaceHasGlyph(char32_t c) const = 0;
    // Whether the display face or a face the system falls back to for it has one.
    virtual bool SystemHasGlyph(char32_t c) const = 0;
    // Whether the site's font of user-defined characters has one; false without that font.
    virtual bool UserFontHasGlyph(char32_t c) const = 0;
};

}  // namespace velmora
