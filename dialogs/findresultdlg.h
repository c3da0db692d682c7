#pragma once

// The result list: every cell a search found, one row each (host code, PC
// code, character), in table order. Double-click, Enter or the go button
// goes to the row's cell.

#include "core/cellcontent.h"

#include <QDialog>
#include <QTreeWidget>

#include <vector>

namespace velmora {

class CFindResultDlg : public QDialog {
    Q_OBJECT

public:
    // `cells`: the rows, first selected; the characters in `fontFace`.
    CFindResultDlg(const QString& title, const std::vector<CellContent>& cells, const QString& fontFace,
                   QWidget* parent = nullptr);

    // The cell index of the row gone to; -1 until then.
    int ChosenIndex() const { return m_chosen; }
    QTreeWidget& List() { return m_list; }

public slots:
    // Goes to the current row's cell.
    void accept() override;

private:
    QTreeWidget m_list;
    int m_chosen = -1;
};

}  // namespace velmora
