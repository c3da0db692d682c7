#pragma once

// The list of a table's history: a row per host code an entry changed (time,
// user, command, host code, PC code before and after, reason), newest first,
// sortable by any column, the rows of one host code when its 4 hex digits are
// typed in the filter. Double-click or Enter on a row asks for that cell to
// become the grid's current cell; a host code beyond the grid has no cell: its
// code is greyed, and choosing it leaves the grid as it is, the note under
// the list saying why. The line over the list says whether the history
// proves the table file. Modeless: it stays beside the grid.

#include "core/history/lastchange.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QSortFilterProxyModel;
class QStandardItemModel;
class QTableView;

namespace velmora {

class HistoryDlg : public QDialog {
    Q_OBJECT

public:
    enum Column { kTime, kUser, kCommand, kHost, kBefore, kAfter, kReason, kColumnCount };
    // The host code column keeps the row's file host code under this role.
    static constexpr int kHostCodeRole = Qt::UserRole;

    explicit HistoryDlg(QWidget* parent = nullptr);

    // Shows `history`: its state over the list, its changes in the list.
    void SetHistory(const TableHistory& history);

    QTableView& Table() const { return *m_view; }
    QLineEdit& Filter() const { return *m_filter; }
    const QLabel& State() const { return *m_state; }
    const QLabel& Note() const { return *m_note; }
    // The rows shown, in the order shown: what row `row` shows in `column`.
    int RowCount() const;
    QString Text(int row, int column) const;
    // Chooses row `row` as shown, as double-click and Enter do.
    void ChooseRow(int row);

signals:
    // The user chose the row of cell `index` (a display-table cell index).
    void CellChosen(int index);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FilterChanged(const QString& text);

    QLabel* m_state;
    QLineEdit* m_filter;
    QStandardItemModel* m_model;
    QSortFilterProxyModel* m_shown;
    QTableView* m_view;
    QLabel* m_note;
};

}  // namespace velmora
