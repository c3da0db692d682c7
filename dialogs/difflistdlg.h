#pragma once

// The list of differences while comparing: one row per cell that differs
// (host code, kind, the table's PC code and character, the reference's, the
// area), sortable by any column. Double-click or Enter on a row asks for that
// cell to become the grid's current cell; a host code beyond the grid has no
// cell: its row says so (area column, tooltip) and choosing it leaves the grid
// as it is, the note under the list saying why; a row's tooltip says what the
// reference holds there. Sorting is chosen under the list from the keyboard
// too, and so is the kind of rows shown. Ctrl+C copies the selected rows as
// tab-separated text under a line of the column titles. Modeless: it stays
// beside the grid. The rows are a HostCodeListView's (hostcodelistview.h).

#include "core/review/tablecompare.h"
#include "core/table/glyphcoverage.h"
#include "dialogs/hostcodelistview.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;

namespace velmora {

class DiffListDlg : public QDialog {
    Q_OBJECT

public:
    enum Column { kHost, kKind, kPc, kText, kRefPc, kRefText, kArea, kColumnCount };
    // Every column keeps the row's grid cell (-1 beyond the grid) under
    // Qt::UserRole and its host code under kHostCodeRole.
    static constexpr int kHostCodeRole = HostCodeListModel::kHostCodeRole;

    // `fonts`: the fonts of the character columns.
    explicit DiffListDlg(CharacterFonts fonts, QWidget* parent = nullptr);

    // Lists the cells `comparison` of `table` with `reference` found different,
    // in host code order; their characters shown as the grid shows them, the
    // glyphs decided with `faces`.
    void SetDifferences(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison,
                        const GlyphCoverage& faces);

    HostCodeListView& Table() const { return *m_table; }
    // The line under the list: what it says of the current row.
    const QLabel& Note() const { return *m_note; }

    // The column titles, then the selected rows in the order shown, one line
    // each (nothing without a selection); the columns separated by TAB and the characters escaped as the command line escapes them.
    QString SelectedRowsAsText() const;

signals:
    // The user chose the row of cell `index` (a display-table cell index).
    void CellChosen(int index);
    // The user asked to edit file host code `hostCode` (the edit button, the rows' context menu).
    void EditRequested(int hostCode);

private:
    void ChooseRow(int row);
    void ShowNote();

    HostCodeListView* m_table;
    QLabel* m_note;
    QComboBox* m_sortColumn = nullptr;
    QCheckBox* m_sortDescending = nullptr;
};

}  // namespace velmora
