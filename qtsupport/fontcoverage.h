#pragma once

// The glyphs a display face and the site's user font have, as Qt draws them:
// the display face itself, the display face with the faces Qt falls back to,
// and the user font file. Nothing is looked up before a character is asked
// about: the faces are opened on the first question that needs them, and each
// character is asked of Qt once.

#include "core/table/glyphcoverage.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>
#include <QRawFont>
#include <QString>

#include <optional>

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
    QString m_displayName;
    QRawFont m_user;
    mutable std::optional<QFont> m_display;
    mutable std::optional<QRawFont> m_displayFace;
    mutable std::optional<QFontMetrics> m_metrics;
    mutable QHash<char32_t, bool> m_system;  // Qt's answers, asked once per character

    const QFont& Display() const;
};

}  // namespace velmora
