#include "qtsupport/fontcoverage.h"

#include "qtsupport/userfont.h"

#include <QFontMetrics>

namespace velmora {

FontCoverage::FontCoverage(const QString& displayFace, const UserFont* userFont)
    : m_display(displayFace.isEmpty() ? QFont() : QFont(displayFace)),
      m_displayFace(QRawFont::fromFont(m_display)),
      m_user(userFont ? userFont->Raw() : QRawFont()) {}

bool FontCoverage::DisplayFaceHasGlyph(char32_t c) const { return m_displayFace.supportsCharacter(c); }

// Qt's own answer takes in every face it would fall back to, application fonts included.
bool FontCoverage::SystemHasGlyph(char32_t c) const { return QFontMetrics(m_display).inFontUcs4(c); }

bool FontCoverage::UserFontHasGlyph(char32_t c) const { return m_user.isValid() && m_user.supportsCharacter(c); }

}  // namespace velmora
