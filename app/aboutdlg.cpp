#include "app/aboutdlg.h"

#include "qtsupport/qtresources.h"
#include "res/resource.h"

#include <QLabel>
#include <QPushButton>

namespace velmora {

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    const DialogUnits du(font());

    auto* icon = new QLabel(this);
    const QRect iconRect = du.rect(7, 7, 20, 20);
    icon->setPixmap(AppIcon().pixmap(32));
    icon->setGeometry(iconRect.x(), iconRect.y(), 32, 32);

    auto* version = new QLabel(QString::fromUtf8(kAboutVersion), this);
    version->setTextFormat(Qt::PlainText);
    version->setGeometry(du.rect(40, 10, 119, 8));

    auto* notice = new QLabel(QString::fromUtf8(kAboutNotice), this);
    notice->setTextFormat(Qt::PlainText);
    notice->setGeometry(du.rect(40, 25, 149, 19));

    auto* ok = new QPushButton("OK", this);
    ok->setDefault(true);
    ok->setGeometry(du.rect(178, 7, 50, 14));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(du.x(235), du.y(51));
}

}  // namespace velmora
