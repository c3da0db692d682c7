#pragma once

// The one list of host codes the search's results, the differences and the
// check's findings are shown in: a HostCodeListModel seen through a filter by
// kind (and, if asked, one that hides the accepted rows) and a sort (a click on a title, or sortByColumn), whole rows selected.
// Double-click or Enter on a row chooses it; Ctrl+C copies the selected rows
// as text. The rows it speaks of are the rows shown, in the order shown.
// rowCount, columnCount, currentRow and setCurrentCell keep the names of
// Qt's own tables, whose callers they serve.

#include "dialogs/hostcodelistmodel.h"

#include <QTableView>

class QBoxLayout;
class QSortFilterProxyModel;

namespace velmora {

class HostCodeListView : public QTableView {
    Q_OBJECT

public:
    HostCodeListView(ListColumns columns, CharacterFonts fonts, QWidget* parent = nullptr);

    // The rows, then the first one current (if any); the sort and the filter stay.
    void SetRows(std::vector<HostCodeRow> rows);
    // Shows only the rows of kind `kind`; -1: every row.
    void SetKindFilter(int kind);
    int KindFilter() const { return m_kindFilter; }
    // Shows the accepted rows too (the default), or hides them.
    void SetShowAccepted(bool show);
    // Each column as wide as what it shows, with room for the sort indicator.
    void FitColumns();

    // Whether the list has no row at all, shown or filtered out.
    bool IsEmpty() const { return m_model->rowCount() == 0; }
    int rowCount() const;
    int columnCount() const;
    // The current row, -1 for none.
    int currentRow() const;
    void setCurrentCell(int row, int column);

    // Row `row` as shown; `row` must exist.
    const HostCodeRow& Row(int row) const;
    // The current row, or null.
    const HostCodeRow* CurrentRow() const;
    ListColumn Column(int column) const { return m_model->Column(column); }
    // Where row `row` and column `column` are in the view's model.
    QModelIndex Index(int row, int column) const;
    // What row `row` shows in column `column` in `role`, as text.
    QString Text(int row, int column, int role = Qt::DisplayRole) const;

    // The column titles, then the selected rows in the order shown, one line
    // each (nothing without a selection); the columns separated by TAB and the
    // characters escaped as the command line escapes them.
    QString SelectedRowsAsText() const;
    // Puts SelectedRowsAsText on the clipboard, if there is any.
    void CopySelectedRows() const;

signals:
    // Row `row` (as shown) was chosen: double-clicked, or Enter on it.
    void RowChosen(int row);
    // Another row is current (-1: none).
    void CurrentRowChanged(int row);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    HostCodeListModel* m_model;
    QSortFilterProxyModel* m_shown;
    int m_kindFilter = -1;
};

// The choice of the kind of rows `list` shows, a label and its box added to
// `layout`: every kind, or one of `kinds` (each a kind and its name).
void AddKindFilter(QBoxLayout& layout, HostCodeListView& list, const std::vector<std::pair<int, QString>>& kinds);

// What the note under a list says of its current row: `none` when the list
// has no row, why a row beyond the grid goes nowhere, else nothing.
QString CurrentRowNote(const HostCodeListView& list, const QString& none);
// What the note says when a row beyond the grid is chosen.
QString BeyondGridNoGoText(int hostCode);

}  // namespace velmora
