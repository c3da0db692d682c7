/*
 * Fills a table with one row for each merged cell and records which version the user takes for
 * each conflict. The constructor builds the rows, actions and buttons; the keys, the context menu
 * and the buttons then all end in Choose, which updates the recorded choice and the visible text
 * together. m_cells, m_chosen and the table rows share one index, so the rows must stay in the
 * order they were filled. Choices turns the record into a map by host code.
 */
#include "dialogs/mergedlg.h"

#include "core/codes/hostcode.h"
#include "qtsupport/fontcoverage.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <set>
#include <utility>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// Pads to four digits but does not cut longer values: 0x41 gives "0041", 0x889F gives "889F".
QString Hex4(int value) { return QStringLiteral("%1").arg(value, 4, 16, QLatin1Char('0')).toUpper(); }

int SideText(MergeSide side) {
    switch (side) {
        case MergeSide::Ours: return IDS_MERGE_SIDE_OURS;
        case MergeSide::Theirs: return IDS_MERGE_SIDE_THEIRS;
        case MergeSide::Both: return IDS_MERGE_SIDE_BOTH;
        case MergeSide::Conflict: break;
    }
    // Conflict leaves the switch by break, so this one return also covers a value outside the
    // enumeration.
    return IDS_MERGE_SIDE_CONFLICT;
}

int ChosenText(const std::optional<MergeChoice::Take>& take) {
    if (!take) return IDS_MERGE_UNCHOSEN;
    switch (*take) {
        case MergeChoice::Take::Theirs: return IDS_MERGE_CHOSEN_THEIRS;
        case MergeChoice::Take::Base: return IDS_MERGE_CHOSEN_BASE;
        case MergeChoice::Take::Ours:
        case MergeChoice::Take::Pc: break;
    }
    // Pc has no text of its own and shows as ours; the dialog's own commands pass only Ours,
    // Theirs and Base.
    return IDS_MERGE_CHOSEN_OURS;
}

}  // namespace

// The temporary fonts and coverage live until the delegated constructor returns. That is long
// enough, because they are used only while the rows are filled and no member keeps them.
MergeDlg::MergeDlg(const QString& text, std::vector<MergedCell> cells, QWidget* parent)
    : MergeDlg(text, std::move(cells), CharacterFonts(DisplayFont(QString(), 0), nullptr), FontCoverage(), parent) {}

// m_chosen takes its size from the member m_cells, since the parameter has been moved from by
// then. This relies on m_cells being declared before m_chosen.
MergeDlg::MergeDlg(const QString& text, std::vector<MergedCell> cells, const CharacterFonts& fonts,
                   const GlyphCoverage& faces, QWidget* parent)
    : QDialog(parent), m_cells(std::move(cells)), m_chosen(m_cells.size()), m_table(new QTableWidget(this)) {
    setWindowTitle(Text(IDS_MERGE_DIALOG_TITLE));
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());

    auto* label = new QLabel(text, this);
    label->setWordWrap(true);

    // The column count comes from the string resource, but items are placed by the Column
    // constants up to kChoiceColumn = 8, so the text must hold at least nine headings separated by
    // bars.
    const QStringList headers = Text(IDS_MERGE_DIALOG_COLUMNS).split('|');
    m_table->setColumnCount(static_cast<int>(headers.size()));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setRowCount(static_cast<int>(m_cells.size()));
    for (int r = 0; r < m_table->rowCount(); ++r) {
        const MergedCell& cell = m_cells[static_cast<std::size_t>(r)];
        m_table->setItem(r, kHostColumn, new QTableWidgetItem(Hex4(cell.hostCode)));
        m_table->setItem(r, kSideColumn, new QTableWidgetItem(Text(SideText(cell.side))));
        // Each PC code takes two columns, its hex digits and then its character: base 2 and 3,
        // ours 4 and 5, theirs 6 and 7.
        for (const auto& [column, pc] : {std::pair{int(kBaseColumn), cell.base}, std::pair{int(kOursColumn), cell.ours},
                                         std::pair{int(kTheirsColumn), cell.theirs}}) {
            m_table->setItem(r, column, new QTableWidgetItem(Hex4(pc)));
            // ShowCharacters fetches this item and writes into it, so it must exist, even empty,
            // before that call.
            m_table->setItem(r, column + 1, new QTableWidgetItem());
        }
        // Only a conflict starts with a text here; the cell of any other row stays empty, because
        // Choose ignores such rows.
        m_table->setItem(r, kChoiceColumn,
                         new QTableWidgetItem(cell.side == MergeSide::Conflict ? Text(IDS_MERGE_UNCHOSEN) : QString()));
        ShowCharacters(r, fonts, faces);
    }
    // Comes after all rows are filled, so that the fonts set on the character items count in the
    // sizes.
    m_table->resizeColumnsToContents();
    m_table->resizeRowsToContents();
    if (m_table->rowCount() > 0) m_table->selectRow(0);

    // The keys O, T and B, and the context menu, choose for the selected conflicts.
    const auto addTake = [this](int textId, Qt::Key key, MergeChoice::Take take) {
        auto* action = new QAction(Text(textId), m_table);
        action->setShortcut(QKeySequence(key));
        // Widget scope makes the plain letters act only while the table itself has the focus.
        action->setShortcutContext(Qt::WidgetShortcut);
        connect(action, &QAction::triggered, this, [this, take] { ChooseSelected(take); });
        m_table->addAction(action);
        return action;
    };
    m_takeOurs = addTake(IDS_MERGE_TAKE_OURS, Qt::Key_O, MergeChoice::Take::Ours);
    m_takeTheirs = addTake(IDS_MERGE_TAKE_THEIRS, Qt::Key_T, MergeChoice::Take::Theirs);
    m_takeBase = addTake(IDS_MERGE_TAKE_BASE, Qt::Key_B, MergeChoice::Take::Base);
    // The menu is made of the actions just added to the table, so keys and menu trigger the same
    // code.
    m_table->setContextMenuPolicy(Qt::ActionsContextMenu);

    auto* buttons = new QDialogButtonBox(this);
    m_allOurs = buttons->addButton(Text(IDS_BUTTON_ALL_OURS), QDialogButtonBox::ActionRole);
    m_allTheirs = buttons->addButton(Text(IDS_BUTTON_ALL_THEIRS), QDialogButtonBox::ActionRole);
    m_ok = buttons->addButton(QDialogButtonBox::Ok);
    buttons->addButton(QDialogButtonBox::Cancel)->setText(Text(IDS_BUTTON_CANCEL));
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter on a focused one
    // would then decide every conflict at once.
    for (QPushButton* button : {m_allOurs, m_allTheirs}) button->setAutoDefault(false);
    connect(m_allOurs, &QPushButton::clicked, this, [this] { ChooseAll(MergeChoice::Take::Ours); });
    connect(m_allTheirs, &QPushButton::clicked, this, [this] { ChooseAll(MergeChoice::Take::Theirs); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(760, 400);
    m_table->setFocus();
}

QAction& MergeDlg::TakeAction(MergeChoice::Take take) const {
    switch (take) {
        case MergeChoice::Take::Theirs: return *m_takeTheirs;
        case MergeChoice::Take::Base: return *m_takeBase;
        case MergeChoice::Take::Ours:
        case MergeChoice::Take::Pc: break;
    }
    return *m_takeOurs;
}

// ChooseSelected and ChooseAll pass rows unfiltered and rely on the two checks here to skip those
// that need no decision.
void MergeDlg::Choose(int row, MergeChoice::Take take) {
    if (row < 0 || row >= static_cast<int>(m_cells.size())) return;
    if (m_cells[static_cast<std::size_t>(row)].side != MergeSide::Conflict) return;
    m_chosen[static_cast<std::size_t>(row)] = take;
    m_table->item(row, kChoiceColumn)->setText(Text(ChosenText(take)));
}

// With three conflicts of which only the second was chosen, the result has one entry.
MergeChoices MergeDlg::Choices() const {
    MergeChoices choices;
    for (std::size_t i = 0; i < m_cells.size(); ++i)
        if (m_chosen[i]) choices.byHostCode[m_cells[i].hostCode] = MergeChoice{*m_chosen[i]};
    return choices;
}

void MergeDlg::ChooseSelected(MergeChoice::Take take) {
    std::set<int> rows;
    // A selected row yields an index for each of its columns; the set reduces them to one row
    // number.
    for (const QModelIndex& index : m_table->selectionModel()->selectedIndexes()) rows.insert(index.row());
    if (rows.empty() && m_table->currentRow() >= 0) rows.insert(m_table->currentRow());
    for (const int row : rows) Choose(row, take);
}

void MergeDlg::ChooseAll(MergeChoice::Take take) {
    for (int row = 0; row < static_cast<int>(m_cells.size()); ++row) Choose(row, take);
}

void MergeDlg::ShowCharacters(int row, const CharacterFonts& fonts, const GlyphCoverage& faces) {
    const MergedCell& merged = m_cells[static_cast<std::size_t>(row)];
    const int host = merged.hostCode;
    if (!IsFileHostCode(host)) return;
    for (const auto& [column, pc] : {std::pair{int(kBaseColumn), merged.base}, std::pair{int(kOursColumn), merged.ours},
                                     std::pair{int(kTheirsColumn), merged.theirs}}) {
        // The PC code is split into its high and low byte, so 0x889F is passed as 0x88 and 0x9F.
        // The space host code is described under kFirstHostCode instead of its own.
        const CellContent cell =
            DescribePcCode(host == kSpaceHostCode ? kFirstHostCode : host, static_cast<std::uint8_t>(pc >> 8),
                           static_cast<std::uint8_t>(pc & 0xFF), faces);
        if (cell.kind != CellKind::Character) continue;
        QTableWidgetItem* item = m_table->item(row, column + 1);
        item->setText(CharacterData(cell, Qt::DisplayRole, fonts).toString());
        item->setFont(CharacterData(cell, Qt::FontRole, fonts).value<QFont>());
        item->setToolTip(CharacterData(cell, Qt::ToolTipRole, fonts).toString());
    }
}

}  // namespace velmora
