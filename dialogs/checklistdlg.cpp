#include "dialogs/checklistdlg.h"

#include "core/system/message.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// The character column's item: what it shows comes from the cell's one
// answer, as on the grid; it sorts by what it shows.
class CellItem : public QTableWidgetItem {
public:
    CellItem(CellContent cell, const CharacterFonts& fonts) : m_cell(std::move(cell)), m_fonts(fonts) {}

    QVariant data(int role) const override {
        const QVariant v = CharacterData(m_cell, role, m_fonts);
        return v.isValid() ? v : QTableWidgetItem::data(role);
    }

private:
    CellContent m_cell;
    const CharacterFonts& m_fonts;
};

}  // namespace

CCheckListDlg::CCheckListDlg(CharacterFonts fonts, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(this)), m_note(new QLabel(this)), m_fonts(std::move(fonts)) {
    setWindowTitle(Text(IDS_CHECK_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    m_table->setColumnCount(kColumnCount);
    m_table->setHorizontalHeaderLabels(Text(IDS_CHECK_COLUMNS).split('|'));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseRow(row); });

    // The cell editor of the current row, from the button and the rows' context menu.
    auto* edit = new QAction(Text(IDS_LIST_EDIT_CELL), this);
    connect(edit, &QAction::triggered, this, [this] {
        if (const int code = CurrentHostCode()) emit EditRequested(code);
    });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(edit);

    m_note->setWordWrap(true);
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { ShowNote(row); });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* editButton = buttons->addButton(Text(IDS_LIST_EDIT_CELL), QDialogButtonBox::ActionRole);
    connect(editButton, &QPushButton::clicked, edit, &QAction::trigger);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(bottom);
    resize(620, 420);
}

void CCheckListDlg::SetFindings(const HostCodeTable& table, const std::vector<Finding>& findings,
                                const GlyphCoverage& faces) {
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(findings.size()));
    const QString beyondGridNote = Text(IDS_BEYOND_GRID_NOTE);
    for (int r = 0; r < static_cast<int>(findings.size()); ++r) {
        const Finding& finding = findings[static_cast<std::size_t>(r)];
        const CellContent cell = WithGlyphs(DescribeHostCode(table, finding.hostCode), faces);
        const int index = GridCellOfFileHostCode(finding.hostCode);
        const QString texts[kColumnCount] = {HostCodeLabel(finding.hostCode),
                                             QString::fromStdString(FindingKindText(finding.kind)),
                                             HostCodeLabel(finding.pc),
                                             {},
                                             QString::fromStdString(FindingDetail(finding))};
        for (int c = 0; c < kColumnCount; ++c) {
            QTableWidgetItem* item = c == kText ? new CellItem(cell, m_fonts) : new QTableWidgetItem(texts[c]);
            if (c == kHost) {
                item->setData(Qt::UserRole, index);
                item->setData(kHostCodeRole, finding.hostCode);
                if (cell.userDefined) item->setForeground(GridPalette::kUserDefinedLabel);
            }
            if (index < 0) item->setToolTip(beyondGridNote);
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    for (int c = 0; c + 1 < kColumnCount; ++c) m_table->setColumnWidth(c, m_table->columnWidth(c) + 16);
    m_table->resizeRowsToContents();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(kHost, Qt::AscendingOrder);
    if (!findings.empty()) m_table->setCurrentCell(0, kHost);
    ShowNote(m_table->currentRow());
}

int CCheckListDlg::CurrentHostCode() const {
    const QTableWidgetItem* item = m_table->item(m_table->currentRow(), kHost);
    return item ? item->data(kHostCodeRole).toInt() : 0;
}

void CCheckListDlg::ChooseRow(int row) {
    const QTableWidgetItem* item = m_table->item(row, kHost);
    if (!item) return;
    const int index = item->data(Qt::UserRole).toInt();
    if (index >= 0) {
        emit CellChosen(index);
        return;
    }
    // A host code beyond the grid: the grid stays, and the note says why.
    m_note->setText(QString::fromStdString(
        FormatText(LoadString(IDS_BEYOND_GRID_NO_GO), {HostCodeText(item->data(kHostCodeRole).toInt())})));
    QApplication::beep();
}

void CCheckListDlg::ShowNote(int row) {
    if (m_table->rowCount() == 0) {
        m_note->setText(Text(IDS_CHECK_NOTHING_FOUND));
        return;
    }
    const QTableWidgetItem* item = m_table->item(row, kHost);
    const bool beyondGrid = item && item->data(Qt::UserRole).toInt() < 0;
    m_note->setText(beyondGrid ? Text(IDS_BEYOND_GRID_NOTE) : QString());
}

bool CCheckListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter chooses the current row instead of reaching the dialog's buttons.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_table->currentRow() >= 0) ChooseRow(m_table->currentRow());
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace velmora
