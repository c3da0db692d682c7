/*
 * Builds the About box in its constructor: each child widget is parented to the dialog, which
 * deletes it, and is placed by hand in dialog units worked out from the dialog's font, with no
 * layout object.
 */
#include "app/aboutdlg.h"

#include "core/system/message.h"
#include "qtsupport/qtresources.h"
#include "res/resource.h"
#include "res/strings.h"
#include "res/version.h"

#include <QFile>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace velmora {

AboutDlg::AboutDlg(const std::string& settingsFile, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_ABOUT_CAPTION)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    // The units are taken from font(), so setFont() has to come first, or the rectangles below
    // would be measured for another font.
    const DialogUnits du(font());

    auto* icon = new QLabel(this);
    const QRect iconRect = du.rect(7, 7, 20, 20);
    icon->setPixmap(AppIcon().pixmap(32));
    // Only the icon's position scales with the font; its size stays 32 by 32 to match the pixmap
    // asked for.
    icon->setGeometry(iconRect.x(), iconRect.y(), 32, 32);

    auto* version = new QLabel(QString::fromUtf8(FormatText(LoadString(IDS_ABOUT_VERSION), {kAboutVersion})), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(du.rect(40, 10, 119, 8));

    auto* notice = new QLabel(QString::fromUtf8(LoadString(IDS_ABOUT_NOTICE)).remove(QLatin1Char('\r')), this);
    notice->setTextFormat(Qt::PlainText);
    notice->setGeometry(du.rect(40, 25, 149, 19));

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    ok->setGeometry(du.rect(178, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    // A line below the notice: which settings file this run reads (a long path
    // is shortened in the middle; the tooltip holds it whole).
    const QString path = QFile::decodeName(settingsFile.c_str());
    const QString text = QString::fromUtf8(FormatText(LoadString(IDS_ABOUT_SETTINGS_FILE), {settingsFile}));
    auto* settings = new QLabel(this);
    settings->setObjectName("settingsFile");
    settings->setTextFormat(Qt::PlainText);
    settings->setGeometry(du.rect(7, 48, 221, 8));
    // The width comes from the geometry set above, so the text can be shortened only after
    // setGeometry().
    settings->setText(QFontMetrics(font()).elidedText(text, Qt::ElideMiddle, settings->width()));
    settings->setToolTip(path);

    setFixedSize(du.x(235), du.y(63));
}

}  // namespace velmora
