#pragma once

// The result list: every cell a search found, one row each (host code, PC
// code, character), in table order, each shown as the grid shows it.
// Double-click, Enter or the go button goes to the row's cell; a row of a
// host code beyond the grid has none: it is marked, and choosing it keeps the
// list open with a note under it that says why. The edit button closes the
// list asking for the cell editor of the current row, wherever its host code is.

#include "core/table/cellcontent.h"
#include "dialogs/hostcodelistview.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>
#include <QLabel>

#include <vector>

namespace velmora {

class FindResultDlg : public QDialog {
    Q_OBJECT

public:
    // `cells`: the rows, first selected (a row is a host code and its
    // content; one beyond the grid has no cell index to go to); the
    // characters in `fontFace`, with the site's font `userFont` (may be null)
    // where the grid draws from it.
    FindResultDlg(const QString& title, const std::vector<CellContent>& cells, const QString& fontFace,
                  QWidget* parent = nullptr, const UserFont* userFont = nullptr);

    // The cell index of the row gone to; -1 until then.
    int ChosenIndex() const { return m_chosen; }
    // The file host code of the row chosen (gone to or to edit); 0 until then.
    int ChosenHostCode() const { return m_chosenHostCode; }
    // Whether the row was chosen to edit it (the edit button), not to go to it.
    bool EditChosen() const { return m_edit; }
    HostCodeListView& List() { return m_list; }
    // The line under the list: what it says of the current row.
    const QLabel& Note() const { return m_note; }

public slots:
    // Goes to the current row's cell, if it has one.
    void accept() override;
    // Closes the list with the current row chosen for the cell editor (a row beyond the grid too).
    void EditCurrent();

private:
    HostCodeListView m_list;
    QLabel m_note;
    int m_chosen = -1;
    int m_chosenHostCode = 0;
    bool m_edit = false;
};

}  // namespace velmora
