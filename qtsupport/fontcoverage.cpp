/*
 * Answers which fonts have a glyph for a character, keeping its lazily made fonts in mutable
 * members so that const questions can fill them. Display() comes first: the raw face and the
 * metrics are both built from its font.
 */
#include "qtsupport/fontcoverage.h"

#include "qtsupport/cellpainter.h"
#include "qtsupport/userfont.h"

namespace velmora {

FontCoverage::FontCoverage(const QString& displayFace, const UserFont* userFont)
    : m_displayName(displayFace), m_user(userFont ? userFont->Raw() : QRawFont()) {}

const QFont& FontCoverage::Display() const {
    if (!m_display) m_display = DisplayFont(m_displayName, 0);
    return *m_display;
}

bool FontCoverage::DisplayFaceHasGlyph(char32_t c) const {
    // A QRawFont is one physical face without fallbacks, unlike the metrics used in
    // SystemHasGlyph.
    if (!m_displayFace) m_displayFace = QRawFont::fromFont(Display());
    return m_displayFace->supportsCharacter(c);
}

// Qt's own answer takes in every face it would fall back to, application fonts included.
bool FontCoverage::SystemHasGlyph(char32_t c) const {
    auto it = m_system.constFind(c);
    if (it == m_system.cend()) {
        if (!m_metrics) m_metrics.emplace(Display());
        it = m_system.insert(c, m_metrics->inFontUcs4(c));
    }
    return *it;
}

bool FontCoverage::UserFontHasGlyph(char32_t c) const { return m_user.isValid() && m_user.supportsCharacter(c); }

}  // namespace velmora
