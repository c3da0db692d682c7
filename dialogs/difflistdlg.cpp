/*
 * Turns a table comparison into sortable rows and lets the user act on them. The constructor wires
 * the controls once; SetDifferences then builds one row per differing host code and hands the set
 * to the shared view, which reports choices and changes of the current row back through signals.
 * The dialog moves no grid and edits no table itself: it emits CellChosen or EditRequested.
 * ShowNote and ChooseRow share the note label, the first describing the current row, the second
 * replacing that text when a jump is refused.
 */
#include "dialogs/difflistdlg.h"

#include "qtsupport/diffmark.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// The order must match the header's Column enum, because sorting addresses columns by number, and
// the title string must split at '|' into one title for each entry here.
ListColumns DiffColumns() {
    ListColumns c;
    c.columns = {ListColumn::HostCode,
                 ListColumn::Kind,
                 ListColumn::PcCode,
                 ListColumn::Character,
                 ListColumn::ReferencePcCode,
                 ListColumn::ReferenceCharacter,
                 ListColumn::Area};
    c.titles = Text(IDS_DIFF_LIST_COLUMNS).split('|');
    return c;
}

}  // namespace

DiffListDlg::DiffListDlg(CharacterFonts fonts, QWidget* parent)
    : QDialog(parent), m_table(new HostCodeListView(DiffColumns(), std::move(fonts), this)), m_note(new QLabel(this)) {
    setWindowTitle(Text(IDS_DIFF_LIST_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->horizontalHeader()->setSortIndicatorShown(true);
    m_table->setSortingEnabled(true);
    // Runs before the sort indicator is connected below, so the sort controls are not told of it.
    // They agree all the same: a filled combo box starts at index 0, which is kHost, and an
    // unchecked box means ascending.
    m_table->sortByColumn(kHost, Qt::AscendingOrder);
    // Tab leaves the list for the buttons instead of walking through its cells.
    m_table->setTabKeyNavigation(false);
    connect(m_table, &HostCodeListView::RowChosen, this, &DiffListDlg::ChooseRow);

    auto* copy = new QAction(this);
    copy->setShortcuts(QKeySequence::Copy);
    // The action belongs to the dialog, so the shortcut works with the focus on any of its
    // children, not just in the list.
    copy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(copy, &QAction::triggered, m_table, &HostCodeListView::CopySelectedRows);
    addAction(copy);

    // The note beside the button speaks of the current row.
    m_note->setWordWrap(true);
    connect(m_table, &HostCodeListView::CurrentRowChanged, this, &DiffListDlg::ShowNote);

    // The cell editor of the current row, from the button and the rows' context menu.
    auto* edit = new QAction(Text(IDS_LIST_EDIT_CELL), this);
    // The current row may be missing, hence the test. The host code is sent rather than the grid
    // index, so a row beyond the grid can be edited too.
    connect(edit, &QAction::triggered, this, [this] {
        if (const HostCodeRow* row = m_table->CurrentRow()) emit EditRequested(row->hostCode);
    });
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);
    m_table->addAction(edit);

    // Sorting from the keyboard: a column and the order, kept in step with the headers' clicks.
    m_sortColumn = new QComboBox(this);
    m_sortColumn->addItems(Text(IDS_DIFF_LIST_COLUMNS).split('|'));
    m_sortDescending = new QCheckBox(Text(IDS_DIFF_SORT_DESCENDING), this);
    auto* sortLabel = new QLabel(Text(IDS_DIFF_SORT), this);
    sortLabel->setBuddy(m_sortColumn);
    auto sortChosen = [this] {
        m_table->sortByColumn(m_sortColumn->currentIndex(),
                              m_sortDescending->isChecked() ? Qt::DescendingOrder : Qt::AscendingOrder);
    };
    // activated and clicked fire for the user's actions only. The header's handler below sets both
    // controls from code, and with currentIndexChanged or toggled that would start another sort.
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
    sorting->addSpacing(16);
    // These numbers are the same casts of DiffKind that SetDifferences stores in row.kind; the two
    // must stay alike for the filter to match the rows.
    AddKindFilter(*sorting, *m_table,
                  {{static_cast<int>(DiffKind::Changed), QString::fromStdString(DiffKindText(DiffKind::Changed))},
                   {static_cast<int>(DiffKind::Added), QString::fromStdString(DiffKindText(DiffKind::Added))},
                   {static_cast<int>(DiffKind::Removed), QString::fromStdString(DiffKindText(DiffKind::Removed))}});
    sorting->addStretch(1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    auto* editButton = buttons->addButton(Text(IDS_LIST_EDIT_CELL), QDialogButtonBox::ActionRole);
    // The button triggers the context menu's action, so one handler serves both.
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

// Replaces the rows with those of a new comparison. The three must belong together: codes and
// kinds come from `comparison`, the contents from the two tables as they stand at the call. Only
// the table's own side is described with the comparison; the reference's cell is described alone.
void DiffListDlg::SetDifferences(const HostCodeTable& table, const HostCodeTable& reference,
                                 const TableComparison& comparison, const GlyphCoverage& faces) {
    std::vector<HostCodeRow> rows;
    rows.reserve(comparison.Differences().size());
    for (const int code : comparison.Differences()) {
        const CellContent cell = DescribeHostCode(table, code, &comparison);
        const CellContent ref = DescribeHostCode(reference, code);
        HostCodeRow row = HostCodeRow::Of(code, WithGlyphs(cell, faces));
        row.userDefined = IsUserDefinedHostCode(code);
        row.reference = WithGlyphs(ref, faces);
        const DiffKind kind = comparison.KindOfHostCode(code);
        row.kind = static_cast<int>(kind);
        row.kindText = QString::fromStdString(DiffKindText(kind));
        row.kindTint = DiffTintColor(kind);
        // What the reference holds there, for the cells that show only the table's side (an empty 削除 cell).
        row.remark = QString::fromStdString(ReferenceText(cell, row.reference));
        rows.push_back(std::move(row));
    }
    m_table->SetRows(std::move(rows));
    m_table->FitColumns();
    // Every column in sight without scrolling sideways (the last one, 領域, at its contents' width), as
    // far as the screen allows.
    QHeaderView& header = *m_table->horizontalHeader();
    // A stretched last section takes up the spare width, so header.length() would give at least
    // the width of the view instead of what the contents need. Stretching is therefore off while
    // measuring and on again afterwards.
    header.setStretchLastSection(false);
    m_table->resizeColumnToContents(header.count() - 1);
    const int columns = header.length();
    header.setStretchLastSection(true);
    const QMargins margins = layout()->contentsMargins();
    const int wanted = columns + 2 * m_table->frameWidth() +
                       m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table) + margins.left() +
                       margins.right();
    int room = wanted;
    if (const QScreen* shown = screen()) room = std::min(wanted, shown->availableGeometry().width());
    // Only widens, so a width the user has dragged out survives new rows. If 700 is wanted on a
    // screen 1920 wide, a dialog of 620 grows to 700 and one of 800 stays; on a screen 600 wide
    // the room is 600 and the 620 stays.
    if (room > width()) resize(room, height());
}

// Only a row within the grid has a usable gridIndex, so beyondGrid is tested first. The refusal
// text stays until the next CurrentRowChanged lets ShowNote write over it.
void DiffListDlg::ChooseRow(int row) {
    const HostCodeRow& chosen = m_table->Row(row);
    if (!chosen.beyondGrid) {
        emit CellChosen(chosen.gridIndex);
        return;
    }
    // A host code beyond the grid: the grid stays, and the note says why.
    m_note->setText(BeyondGridNoGoText(chosen.hostCode));
    QApplication::beep();
}

void DiffListDlg::ShowNote() { m_note->setText(CurrentRowNote(*m_table, Text(IDS_DIFF_NONE))); }

QString DiffListDlg::SelectedRowsAsText() const { return m_table->SelectedRowsAsText(); }

}  // namespace velmora
