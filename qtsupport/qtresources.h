#pragma once

// The Qt side of the resources: icons, font faces, dialog units and rectangles.

#include "core/layout/tablegeometry.h"

#include <QFont>
#include <QIcon>
#include <QRect>

class QTranslator;

namespace velmora {

// The geometry's rectangles (exclusive right and bottom) as Qt's, and back.
inline QRect ToQRect(const Rect& r) { return QRect(r.left, r.top, r.width(), r.height()); }
inline Rect FromQRect(const QRect& r) { return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()}; }

// Icon 128, the application's; icon 129, the document type's: the drawings
// data/icons/velmora.svg and application-x-host-code-table.svg, compiled in
// as PNG drawings at the window sizes.
QIcon AppIcon();
QIcon DocumentIcon();

inline constexpr const char* kGothicFace = "ＭＳ ゴシック";
inline constexpr const char* kPGothicFace = "ＭＳ Ｐゴシック";

// Maps the Windows faces the program asks for to the nearest installed
// Japanese faces (IPA fonts); a face that is installed still wins.
void InstallFontSubstitutes();

// Loads Qt's own texts (its file, print and page dialogs, its buttons) in the
// language of the program's texts (res/language.h) into `translator`, from
// Debian's qt6-translations-l10n; false when Qt has none in that language.
bool LoadQtTexts(QTranslator& translator);

// The face drawn for `face`: `face` when it is installed, else the face Qt
// draws in its place (as QFontInfo names it), found once for each face and
// remembered. A font made in the face drawn has Qt look up no stand-in: the
// configured Windows faces are not installed, and Qt would otherwise search
// fontconfig's fallbacks for them again for each new font. Needs the
// application object; an empty face stays empty.
QString DrawnFace(const QString& face);

// A font of `tenthsOfPoint` / 10 points in `face` (in the face drawn for it).
QFont PointFont(const QString& face, int tenthsOfPoint);

// The dialog font, 9 points ＭＳ Ｐゴシック.
QFont DialogFont();

// Dialog units of a font: horizontally a quarter of its average character
// width, vertically an eighth of its height, as Windows lays out dialogs.
class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    int x(int units) const { return (units * m_baseX + 2) / 4; }
    int y(int units) const { return (units * m_baseY + 4) / 8; }
    QRect rect(int left, int top, int width, int height) const { return QRect(x(left), y(top), x(width), y(height)); }

private:
    int m_baseX;
    int m_baseY;
};

}  // namespace velmora
