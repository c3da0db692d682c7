#include "qtsupport/qtresources.h"

#include "qtsupport/gridpalette.h"
#include "res/language.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <QImageReader>
#include <QLibraryInfo>
#include <QPixmap>
#include <QTranslator>

namespace velmora {
namespace {

// The drawing `name` of data/icons at the sizes a window system asks a window
// for, rendered into PNG files by the build (qtsupport/CMakeLists.txt). Larger
// ones cost start-up time (each is sent to the X server with every window) for
// nothing: launchers and switchers take the installed scalable icon. Each is
// read as PNG by name: a reader left to guess the format would first load
// every image format plugin there is to ask it.
QIcon DrawnIcon(const QString& name) {
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64}) {
        QImageReader reader(QStringLiteral(":/icons/%1-%2.png").arg(name).arg(size), "png");
        reader.setAutoDetectImageFormat(false);
        icon.addPixmap(QPixmap::fromImage(reader.read()));
    }
    return icon;
}

}  // namespace

QIcon AppIcon() {
    static const QIcon icon = DrawnIcon(QStringLiteral("velmora"));
    return icon;
}

QIcon DocumentIcon() {
    static const QIcon icon = DrawnIcon(QStringLiteral("application-x-host-code-table"));
    return icon;
}

void InstallFontSubstitutes() {
    QFont::insertSubstitutions("IBM MINCHO", {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP"});
    QFont::insertSubstitutions("ＭＳ 明朝", {"IPAMincho", "IPAexMincho", "Noto Serif CJK JP"});
    QFont::insertSubstitutions("ＭＳ Ｐ明朝", {"IPAPMincho", "IPAMincho", "Noto Serif CJK JP"});
    QFont::insertSubstitutions(kGothicFace, {"IPAGothic", "IPAexGothic", "Noto Sans CJK JP"});
    QFont::insertSubstitutions(kPGothicFace, {"IPAPGothic", "IPAGothic", "Noto Sans CJK JP"});
}

bool LoadQtTexts(QTranslator& translator) {
    return translator.load("qtbase_" + QString::fromUtf8(CurrentLanguage()),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

QString DrawnFace(const QString& face) {
    static QHash<QString, QString> drawn;
    if (face.isEmpty()) return face;
    if (const auto known = drawn.constFind(face); known != drawn.cend()) return *known;
    QString found = face;
    if (!QFontDatabase::hasFamily(face)) {
        // Qt takes the first substitute installed (named as the font database
        // spells it: the list is in lower case); only without one does it
        // search fontconfig's fallbacks (once, here).
        QString asked = face;
        for (const QString& substitute : QFont::substitutes(face))
            if (QFontDatabase::hasFamily(substitute)) {
                asked = substitute;
                break;
            }
        if (const QString used = QFontInfo(QFont(asked)).family(); !used.isEmpty()) found = used;
    }
    drawn.insert(face, found);
    return found;
}

QFont PointFont(const QString& face, int tenthsOfPoint) {
    QFont font(DrawnFace(face));
    font.setPointSizeF(tenthsOfPoint / 10.0);
    return font;
}

QFont DialogFont() { return PointFont(kPGothicFace, 90); }

DialogUnits::DialogUnits(const QFont& font) {
    const QFontMetrics fm(font);
    static const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    m_baseX = qMax(1, (fm.horizontalAdvance(letters) / 26 + 1) / 2);
    m_baseY = qMax(1, fm.height());
}

}  // namespace velmora
