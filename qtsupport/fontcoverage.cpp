#include "qtsupport/fontcoverage.h"

#include "qtsupport/cellpainter.h"
#include "qtsupport/userfont.h"

#include <QFontMetrics>

namespace velmora {

FontCoverage::FontCoverage(const QString& displayFace, const UserFont* userFont)
    : m_display(DisplayFont(displayFace, 0)),
      m_displayFace(QRawFont::fromFont(m_display)),
      m_user(userFont ? userFont->Raw() : QRawFont()) {}

bool FontCoverage::DisplayFaceHasGlyph(char32_t c) const { return m_displayFace.supportsCharacter(c); }

// Qt's own answer takes in every face it would fall back to, application fonts included.
bool FontCoverage::SystemHasGlyph(char32_t c) const {
    auto it = m_system.constFind(c);
    if (it == m_system.cend()) it = m_system.insert(c, QFontMetrics(m_display).inFontUcs4(c));
    return *it;
}

bool FontCoverage::UserFontHasGlyph(char32_t c) const { return m_user.isValid() && m_user.supportsCharacter(c); }

}  // namespace velmora
