#include "dialogs/difflistdlg.h"

#include "core/codes/textescape.h"
#include "core/system/message.h"
#include "qtsupport/diffmark.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

// A character column's item: what it shows comes from the cell's one answer,
// as on the grid; it sorts by what it shows.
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

// The area column: the host's user-defined area, and the note of a host code
// beyond the grid, either or both.
QString AreaText(const QString& area, const QString& note) {
    if (area.isEmpty() || note.isEmpty()) return area + note;
    return area + QString::fromUtf8(LoadString(IDS_LIST_SEPARATOR)) + note;
}

}  // namespace

CDiffListDlg::CDiffListDlg(CharacterFonts fonts, QWidget* parent)
    : QDialog(parent), m_table(new QTableWidget(this)), m_note(new QLabel(this)), m_fonts(std::move(fonts)) {
    setWindowTitle(QString::fromUtf8(LoadString(IDS_DIFF_LIST_TITLE)));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    m_table->setColumnCount(kColumnCount);
    m_table->setHorizontalHeaderLabels(QString::fromUtf8(LoadString(IDS_DIFF_LIST_COLUMNS)).split('|'));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    // Tab leaves the list for the buttons instead of walking through its cells.
    m_table->setTabKeyNavigation(false);
    m_table->installEventFilter(this);
    connect(m_table, &QTableWidget::cellDoubleClicked, this, [this](int row, int) { ChooseRow(row); });

    auto* copy = new QAction(this);
    copy->setShortcuts(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, this, &CDiffListDlg::CopySelectedRows);
    addAction(copy);

    // The note beside the button speaks of the current row.
    m_note->setWordWrap(true);
    connect(m_table, &QTableWidget::currentCellChanged, this, [this](int row) { ShowNote(row); });

    // The cell editor of the current row, from the button and the rows' context menu.
    auto* edit = new QAction(QString::fromUtf8(LoadString(IDS_LIST_EDIT_CELL)), this);
    connect(edit, &QAction::triggered, this, [this] {
        if (const QTableWidgetItem* item = m_table->item(m_table->currentRow(), kHost))
            emit EditRequested(item->data(kHostCodeRole).toInt());
    });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(edit);

    // Sorting from the keyboard: a column and the order, kept in step with the headers' clicks.
    m_sortColumn = new QComboBox(this);
    m_sortColumn->addItems(QString::fromUtf8(LoadString(IDS_DIFF_LIST_COLUMNS)).split('|'));
    m_sortDescending = new QCheckBox(QString::fromUtf8(LoadString(IDS_DIFF_SORT_DESCENDING)), this);
    auto* sortLabel = new QLabel(QString::fromUtf8(LoadString(IDS_DIFF_SORT)), this);
    sortLabel->setBuddy(m_sortColumn);
    auto sortChosen = [this] {
        m_table->sortByColumn(m_sortColumn->currentIndex(),
                              m_sortDescending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    connect(m_sortColumn, &QComboBox::activated, this, sortChosen);
    connect(m_sortDescending, &QCheckBox::clicked, this, sortChosen);
    connect(m_table->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int column, Qt::SortOrder order) {
                m_sortColumn->setCurrentIndex(column);
                m_sortDescending->setChecked(order == Qt::DescendingOrder);
            });
    auto* sorting = new QHBoxLayout;
    sorting->addWidget(sortLabel);
    sorting->addWidget(m_sortColumn);
    sorting->addWidget(m_sortDescending);
    sorting->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* editButton =
        buttons->addButton(QString::fromUtf8(LoadString(IDS_LIST_EDIT_CELL)), QDialogButtonBox::ActionRole);
    connect(editButton, &QPushButton::clicked, edit, &QAction::trigger);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_note, 1);
    bottom->addWidget(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(sorting);
    layout->addLayout(bottom);
    resize(620, 420);
}

void CDiffListDlg::SetDifferences(const HostCodeTable& table, const HostCodeTable& reference,
                                  const TableComparison& comparison, const GlyphCoverage& faces) {
    const std::vector<DiffRow> rows = DiffRows(table, reference, comparison);
    m_table->setSortingEnabled(false);
    m_table->clearContents();
    m_table->setRowCount(static_cast<int>(rows.size()));
    const QString userArea = QString::fromUtf8(LoadString(IDS_DIFF_USER_DEFINED));
    const QString beyondGridNote = QString::fromUtf8(LoadString(IDS_BEYOND_GRID_NOTE));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const DiffRow& row = rows[static_cast<std::size_t>(r)];
        const bool beyondGrid = row.index < 0;  // no cell of the grid shows it
        // What the reference holds there, for the cells that show only the table's side (an empty 削除 cell).
        const QString referenceNote = QString::fromStdString(ReferenceText(
            DescribeHostCode(table, row.hostCode, &comparison), DescribeHostCode(reference, row.hostCode)));
        const QString texts[kColumnCount] = {
            QString::fromStdString(row.host),
            QString::fromStdString(DiffKindText(row.kind)),
            QString::fromStdString(row.pc),
            {},
            QString::fromStdString(row.refPc),
            {},
            AreaText(row.userDefined ? userArea : QString(), beyondGrid ? beyondGridNote : QString())};
        for (int c = 0; c < kColumnCount; ++c) {
            QTableWidgetItem* item = nullptr;
            if (c == kText)
                item = new CellItem(WithGlyphs(DescribeHostCode(table, row.hostCode, &comparison), faces), m_fonts);
            else if (c == kRefText)
                item = new CellItem(WithGlyphs(DescribeHostCode(reference, row.hostCode), faces), m_fonts);
            else
                item = new QTableWidgetItem(texts[c]);
            if (c == kHost) {
                item->setData(Qt::UserRole, row.index);
                item->setData(kHostCodeRole, row.hostCode);
                if (row.userDefined) item->setForeground(GridPalette::kUserDefinedLabel);
            }
            if (beyondGrid)
                item->setToolTip(beyondGridNote);
            else if (c == kKind || c == kPc || c == kText)
                item->setToolTip(referenceNote);
            if (c == kKind) item->setBackground(DiffTintColor(row.kind));
            m_table->setItem(r, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Room for the sort indicator beside each title.
    for (int c = 0; c + 1 < kColumnCount; ++c) m_table->setColumnWidth(c, m_table->columnWidth(c) + 16);
    m_table->resizeRowsToContents();
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(m_sortColumn->currentIndex(),
                          m_sortDescending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    if (!rows.empty()) m_table->setCurrentCell(0, kHost);
    ShowNote(m_table->currentRow());
}

void CDiffListDlg::ChooseRow(int row) {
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

void CDiffListDlg::ShowNote(int row) {
    const QTableWidgetItem* item = m_table->item(row, kHost);
    const bool beyondGrid = item && item->data(Qt::UserRole).toInt() < 0;
    if (m_table->rowCount() == 0)
        m_note->setText(QString::fromUtf8(LoadString(IDS_DIFF_NONE)));
    else
        m_note->setText(beyondGrid ? QString::fromUtf8(LoadString(IDS_BEYOND_GRID_NOTE)) : QString());
}

bool CDiffListDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Enter chooses the current row instead of reaching the dialog's buttons.
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (m_table->currentRow() >= 0) ChooseRow(m_table->currentRow());
            return true;
        }
        // The table would copy its current cell alone.
        if (key->matches(QKeySequence::Copy)) {
            CopySelectedRows();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

QString CDiffListDlg::SelectedRowsAsText() const {
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) rows << index.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty()) return {};
    // The column titles first, so that the lines say what their fields are.
    QStringList titles;
    for (int c = 0; c < kColumnCount; ++c) titles << m_table->horizontalHeaderItem(c)->text();
    QString text = titles.join('\t') + '\n';
    for (const int row : rows) {
        QStringList fields;
        for (int c = 0; c < kColumnCount; ++c) {
            const QTableWidgetItem* item = m_table->item(row, c);
            // The characters as the cells hold them, escaped as the command line writes them.
            fields << (c == kText || c == kRefText
                           ? QString::fromStdString(EscapeField(item->data(kCellTextRole).toString().toStdString()))
                           : item->text());
        }
        text += fields.join('\t') + '\n';
    }
    return text;
}

void CDiffListDlg::CopySelectedRows() const {
    const QString text = SelectedRowsAsText();
    if (!text.isEmpty()) QApplication::clipboard()->setText(text);
}

}  // namespace velmora
