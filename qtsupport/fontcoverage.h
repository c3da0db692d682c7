#pragma once

// The glyphs a display face and the site's user font have, as Qt draws them:
// the display face itself, the display face with the faces Qt falls back to,
// and the user font file.

#include "core/glyphcoverage.h"

#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QString>

namespace velmora {

class UserFont;

class FontCoverage : public GlyphCoverage {
public:
    // `userFont` may be null (no user font); it need not outlive this object.
    explicit FontCoverage(const QString& displayFace = QString(), const UserFont* userFont = nullptr);

    bool DisplayFaceHasGlyph(char32_t c) const override;
    bool SystemHasGlyph(char32_t c) const override;
    bool UserFontHasGlyph(char32_t c) const override;

private:
    QFont m_display;
    QRawFont m_displayFace;
    QRawFont m_user;
    mutable QHash<char32_t, bool> m_system;  // Qt's answers, asked once per character
};

}  // namespace velmora
