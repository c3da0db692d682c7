#pragma once

// The list of a check's findings: one row per finding (host code, kind, PC
// code, character, what it says), sortable by any column. Double-click or
// Enter on a row asks for that cell to become the grid's current cell; a
// host code beyond the grid has no cell: its row says so and choosing it
// leaves the grid as it is, the note under the list saying why. The edit
// button and the rows' context menu ask for the cell editor of the current
// row; the kind of findings shown is chosen under the list. Modeless: it
// stays beside the grid. The rows are a HostCodeListView's (hostcodelistview.h).

#include "core/review/tablecheck.h"
#include "core/table/glyphcoverage.h"
#include "dialogs/hostcodelistview.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>

#include <vector>

class QLabel;

namespace velmora {

class CheckListDlg : public QDialog {
    Q_OBJECT

public:
    enum Column { kHost, kKind, kPc, kText, kDetail, kColumnCount };
    // Every column keeps the row's grid cell (-1 beyond the grid) under
    // Qt::UserRole and its file host code under kHostCodeRole.
    static constexpr int kHostCodeRole = HostCodeListModel::kHostCodeRole;

    // `fonts`: the fonts of the character column.
    explicit CheckListDlg(CharacterFonts fonts, QWidget* parent = nullptr);

    // Lists `findings` of `table` in host code order, the characters shown as
    // the grid shows them, the glyphs decided with `faces`; none: the note says so.
    void SetFindings(const HostCodeTable& table, const std::vector<Finding>& findings, const GlyphCoverage& faces);
    // No rows, the note saying `why` (the table has not been checked yet).
    void ClearFindings(const QString& why);

    HostCodeListView& Table() const { return *m_table; }
    const QLabel& Note() const { return *m_note; }
    // The file host code of the current row; 0 without one.
    int CurrentHostCode() const;

signals:
    // The user chose the row of cell `index` (a display-table cell index).
    void CellChosen(int index);
    // The user asked to edit file host code `hostCode`.
    void EditRequested(int hostCode);

private:
    void ChooseRow(int row);
    void ShowNote();

    HostCodeListView* m_table;
    QLabel* m_note;
    QString m_emptyNote;  // what the note says while the list has no row
};

}  // namespace velmora
