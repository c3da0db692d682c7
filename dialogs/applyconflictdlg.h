#pragma once

// The conflicts of a difference about to be applied: the question above, a
// row per conflict (the difference's line, then what the table holds there
// now), and the choice to apply anyway or to cancel, which is the default.

#include <QDialog>
#include <QString>

#include <string>
#include <vector>

class QPushButton;
class QTableWidget;

namespace velmora {

class ApplyConflictDlg : public QDialog {
    Q_OBJECT

public:
    // `conflicts`: a line each, tab-separated: the difference's fields, then
    // the table's PC code and character (the last two fields).
    ApplyConflictDlg(const QString& question, const std::vector<std::string>& conflicts, QWidget* parent = nullptr);

    QTableWidget& Table() const { return *m_table; }
    // Accepts the dialog: apply anyway.
    QPushButton& ApplyButton() const { return *m_apply; }

private:
    QTableWidget* m_table;
    QPushButton* m_apply;
};

}  // namespace velmora
