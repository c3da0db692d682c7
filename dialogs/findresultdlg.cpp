#include "dialogs/findresultdlg.h"

#include "core/system/message.h"
#include "qtsupport/cellpainter.h"
#include "qtsupport/fontcoverage.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>

namespace velmora {
namespace {

enum Column { kHost, kPc, kChar };

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// A row: what the list shows comes from the cell's one answer, as on the grid.
// A host code beyond the grid has no cell: its code is greyed and the whole
// row says why in its tooltip.
class CellItem : public QTreeWidgetItem {
public:
    CellItem(QTreeWidget* list, CellContent cell, const CharacterFonts& fonts)
        : QTreeWidgetItem(list), m_cell(std::move(cell)), m_fonts(fonts) {}

    const CellContent& Cell() const { return m_cell; }

    QVariant data(int column, int role) const override {
        if (role == Qt::ToolTipRole && m_cell.beyondGrid) {
            const QString character = column == kChar ? CharacterData(m_cell, role, m_fonts).toString() : QString();
            return character.isEmpty() ? Text(IDS_BEYOND_GRID_NOTE) : Text(IDS_BEYOND_GRID_NOTE) + '\n' + character;
        }
        if (column == kChar) return CharacterData(m_cell, role, m_fonts);
        if (role == Qt::ForegroundRole && column == kHost && m_cell.beyondGrid)
            return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
        if (role == Qt::ForegroundRole && column == kPc && m_cell.userDefined) return GridPalette::kUserDefinedLabel;
        if (role != Qt::DisplayRole) return QTreeWidgetItem::data(column, role);
        return column == kHost ? HostCodeLabel(m_cell.ShownHostCode()) : QString::fromStdString(m_cell.pcLabel);
    }

private:
    CellContent m_cell;
    const CharacterFonts& m_fonts;
};

}  // namespace

CFindResultDlg::CFindResultDlg(const QString& title, const std::vector<CellContent>& cells, const QString& fontFace,
                               QWidget* parent, const UserFont* userFont)
    : QDialog(parent), m_fonts(DisplayFont(fontFace, 120), userFont), m_list(this), m_note(this) {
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
    // The glyphs as the grid decides them with the same faces.
    const FontCoverage faces(fontFace, userFont);
    for (const CellContent& cell : cells) new CellItem(&m_list, WithGlyphs(cell, faces), m_fonts);
    m_list.header()->setSectionResizeMode(QHeaderView::Stretch);
    connect(&m_list, &QTreeWidget::itemActivated, this, &CFindResultDlg::accept);
    // The note under the list speaks of the current row.
    m_note.setGeometry(du.rect(7, 160, 217, 18));
    m_note.setWordWrap(true);
    connect(&m_list, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
        const auto* row = static_cast<const CellItem*>(item);
        m_note.setText(row && row->Cell().beyondGrid ? Text(IDS_BEYOND_GRID_NOTE) : QString());
    });

    auto* go = new QPushButton(Text(IDS_RESULT_GO), this);
    go->setGeometry(du.rect(174, 7, 50, 14));
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &CFindResultDlg::accept);
    auto* cancel = new QPushButton(Text(IDS_BUTTON_CANCEL), this);
    cancel->setGeometry(du.rect(174, 24, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* edit = new QPushButton(Text(IDS_LIST_EDIT_CELL), this);
    edit->setGeometry(du.rect(174, 41, 50, 14));
    connect(edit, &QPushButton::clicked, this, &CFindResultDlg::EditCurrent);

    if (m_list.topLevelItemCount() > 0) m_list.setCurrentItem(m_list.topLevelItem(0));
    m_list.setFocus();
    setFixedSize(du.x(231), du.y(182));
}

void CFindResultDlg::accept() {
    const QTreeWidgetItem* item = m_list.currentItem();
    if (!item) return;
    const CellContent& cell = static_cast<const CellItem*>(item)->Cell();
    if (cell.beyondGrid) {
        // No cell to go to: the list stays, and says so.
        m_note.setText(QString::fromStdString(
            FormatText(LoadString(IDS_BEYOND_GRID_NO_GO), {HostCodeText(cell.ShownHostCode())})));
        QApplication::beep();
        return;
    }
    m_chosen = GridCellOfFileHostCode(cell.ShownHostCode());
    m_chosenHostCode = cell.ShownHostCode();
    QDialog::accept();
}

void CFindResultDlg::EditCurrent() {
    const QTreeWidgetItem* item = m_list.currentItem();
    if (!item) return;
    m_chosenHostCode = static_cast<const CellItem*>(item)->Cell().ShownHostCode();
    m_edit = true;
    QDialog::accept();
}

}  // namespace velmora
