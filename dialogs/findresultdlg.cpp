#include "dialogs/findresultdlg.h"

#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QHeaderView>
#include <QPushButton>

namespace velmora {
namespace {

enum Column { kHost, kPc, kChar };

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

}  // namespace

CFindResultDlg::CFindResultDlg(const QString& title, const std::vector<CellContent>& cells, const QString& fontFace,
                               QWidget* parent)
    : QDialog(parent), m_list(this) {
    setWindowTitle(title);
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    const DialogUnits du(font());

    m_list.setGeometry(du.rect(7, 7, 160, 150));
    m_list.setRootIsDecorated(false);
    m_list.setUniformRowHeights(true);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.setHeaderLabels({Text(IDS_RESULT_HOST), Text(IDS_RESULT_PC), Text(IDS_RESULT_CHAR)});
    const QFont charFont = PointFont(fontFace, 120);
    for (const CellContent& cell : cells) {
        auto* item = new QTreeWidgetItem(&m_list);
        item->setText(kHost, QString::asprintf("%04X", cell.ShownHostCode()));
        item->setText(kPc, QString::fromStdString(cell.pcLabel));
        // The space cell's character cannot be seen: its name stands in, as on the grid.
        item->setText(kChar, QString::fromStdString(cell.kind == CellKind::Space ? cell.spaceName : cell.text));
        item->setFont(kChar, charFont);
        item->setData(kHost, Qt::UserRole, HostCodeToIndex(cell.hostCode));
    }
    m_list.header()->setSectionResizeMode(QHeaderView::Stretch);
    if (m_list.topLevelItemCount() > 0) m_list.setCurrentItem(m_list.topLevelItem(0));
    connect(&m_list, &QTreeWidget::itemActivated, this, &CFindResultDlg::accept);

    auto* go = new QPushButton(Text(IDS_RESULT_GO), this);
    go->setGeometry(du.rect(174, 7, 50, 14));
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &CFindResultDlg::accept);
    auto* cancel = new QPushButton(Text(IDS_BUTTON_CANCEL), this);
    cancel->setGeometry(du.rect(174, 24, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    m_list.setFocus();
    setFixedSize(du.x(231), du.y(164));
}

void CFindResultDlg::accept() {
    const QTreeWidgetItem* item = m_list.currentItem();
    if (!item) return;
    m_chosen = item->data(kHost, Qt::UserRole).toInt();
    QDialog::accept();
}

}  // namespace velmora
