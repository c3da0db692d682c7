/*
 * Shows found cells as rows and closes with the one the user picked. The constructor builds the
 * rows in the order of `cells` and gives them to the view last, once the signals are connected.
 * Two ways lead out with a row: accept stores its grid index and host code, EditCurrent its host
 * code and the edit flag. A caller should ask EditChosen() first, as ChosenIndex() is still -1
 * after the edit button.
 */
#include "dialogs/findresultdlg.h"

#include "qtsupport/fontcoverage.h"
#include "qtsupport/qtresources.h"
#include "res/strings.h"

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>

namespace velmora {
namespace {

QString Text(int id) { return QString::fromUtf8(LoadString(id)); }

// Host code, PC code as the cell labels it (red in the user-defined area),
// character; a host code beyond the grid greyed.
ListColumns ResultColumns() {
    ListColumns c;
    c.columns = {ListColumn::HostCode, ListColumn::PcLabel, ListColumn::Character};
    c.titles = QStringList{Text(IDS_RESULT_HOST), Text(IDS_RESULT_PC), Text(IDS_RESULT_CHAR)};
    c.userDefinedMark = ListColumn::PcLabel;
    c.greyBeyondGrid = true;
    return c;
}

}  // namespace

FindResultDlg::FindResultDlg(const QString& title, const std::vector<CellContent>& cells, const QString& fontFace,
                             QWidget* parent, const UserFont* userFont)
    : QDialog(parent),
      m_list(ResultColumns(), CharacterFonts(DisplayFont(fontFace, 120), userFont), this),
      m_note(this) {
    setWindowTitle(title);
    setWindowIcon(AppIcon());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setFont(DialogFont());
    const DialogUnits du(font());

    m_list.setGeometry(du.rect(7, 7, 160, 150));
    m_list.setShowGrid(false);
    m_list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list.setSelectionMode(QAbstractItemView::SingleSelection);
    m_list.horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    connect(&m_list, &HostCodeListView::RowChosen, this, &FindResultDlg::accept);
    // The note under the list speaks of the current row.
    m_note.setGeometry(du.rect(7, 160, 217, 18));
    m_note.setWordWrap(true);
    connect(&m_list, &HostCodeListView::CurrentRowChanged, this, [this] {
        // Without a current row, or with one inside the grid, the note is emptied; this also
        // clears a refusal that accept left there.
        const HostCodeRow* row = m_list.CurrentRow();
        m_note.setText(row && row->beyondGrid ? Text(IDS_BEYOND_GRID_NOTE) : QString());
    });
    // The glyphs as the grid decides them with the same faces.
    const FontCoverage faces(fontFace, userFont);
    std::vector<HostCodeRow> rows;
    rows.reserve(cells.size());
    for (const CellContent& cell : cells) {
        HostCodeRow row = HostCodeRow::Of(cell.ShownHostCode(), WithGlyphs(cell, faces));
        // The cell itself says whether it lies beyond the grid; the note and accept both go by
        // this flag.
        row.beyondGrid = cell.beyondGrid;
        rows.push_back(std::move(row));
    }

    auto* go = new QPushButton(Text(IDS_RESULT_GO), this);
    go->setGeometry(du.rect(174, 7, 50, 14));
    go->setDefault(true);
    connect(go, &QPushButton::clicked, this, &FindResultDlg::accept);
    auto* cancel = new QPushButton(Text(IDS_BUTTON_CANCEL), this);
    cancel->setGeometry(du.rect(174, 24, 50, 14));
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* edit = new QPushButton(Text(IDS_LIST_EDIT_CELL), this);
    edit->setGeometry(du.rect(174, 41, 50, 14));
    connect(edit, &QPushButton::clicked, this, &FindResultDlg::EditCurrent);

    // Comes after the connection to CurrentRowChanged, so a row that becomes current here already
    // gets its note.
    m_list.SetRows(std::move(rows));
    m_list.setFocus();
    setFixedSize(du.x(231), du.y(182));
}

// Double-click, Enter and the go button all pass through here, so none can close the list on a row
// without a cell. Nothing is stored until both checks are passed.
void FindResultDlg::accept() {
    const HostCodeRow* row = m_list.CurrentRow();
    if (!row) return;
    if (row->beyondGrid) {
        // No cell to go to: the list stays, and says so.
        m_note.setText(BeyondGridNoGoText(row->hostCode));
        QApplication::beep();
        return;
    }
    m_chosen = row->gridIndex;
    m_chosenHostCode = row->hostCode;
    QDialog::accept();
}

// Has no beyondGrid test on purpose of the result: the row is handed over by host code, which a
// row beyond the grid has too.
void FindResultDlg::EditCurrent() {
    const HostCodeRow* row = m_list.CurrentRow();
    if (!row) return;
    m_chosenHostCode = row->hostCode;
    m_edit = true;
    QDialog::accept();
}

}  // namespace velmora
