#include "qtsupport/qtresources.h"

#include "qtsupport/gridpalette.h"
#include "res/language.h"

#include <QFontMetrics>
#include <QLibraryInfo>
#include <QPainter>
#include <QPixmap>
#include <QSvgRenderer>
#include <QTranslator>

namespace velmora {
namespace {

// The drawing at `resource` rendered at the sizes a window system asks a
// window for. Larger ones cost start-up time (each is rendered, and sent to
// the X server with every window) for nothing: launchers and switchers take
// the installed scalable icon.
QIcon SvgIcon(const QString& resource) {
    QIcon icon;
    QSvgRenderer svg(resource);
    for (int size : {16, 24, 32, 48, 64}) {
        QPixmap pm(size, size);
        pm.fill(Qt::transparent);
        QPainter p(&pm);
        svg.render(&p);
        p.end();
        icon.addPixmap(pm);
    }
    return icon;
}

}  // namespace

QIcon AppIcon() {
    static const QIcon icon = SvgIcon(":/icons/velmora.svg");
    return icon;
}

QIcon DocumentIcon() {
    static const QIcon icon = SvgIcon(":/icons/application-x-host-code-table.svg");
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

QFont PointFont(const QString& face, int tenthsOfPoint) {
    QFont font(face);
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
