#pragma once

// The list of a check's findings: one row per finding (host code, kind, PC
// code, character, what it says), sortable by any column. Double-click or
// Enter on a row asks for that cell to become the grid's current cell; a
// host code beyond the grid has no cell: its row says so and choosing it
// leaves the grid as it is, the note under the list saying why. The edit
// button and the rows' context menu ask for the cell editor of the current
// row; the kind of findings shown (of the kinds present) is chosen under the
// list. The findings the site accepted (NAME.TBL.accept) are marked, and
// hidden unless asked for; the accept button asks for the selected findings
// to be accepted; an accepted line that no finding matches any more is a row
// of its own kind. A second tab lists the free codes: the undefined host
// codes of the host's user-defined area (double-click or Enter: that cell)
// and the PC codes of the PC's that no host code maps to. Modeless: it stays
// beside the grid. The rows are a HostCodeListView's (hostcodelistview.h).

#include "core/review/acceptlist.h"
#include "core/review/freecodes.h"
#include "core/review/tablecheck.h"
#include "core/table/glyphcoverage.h"
#include "dialogs/hostcodelistview.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QListView;
class QPushButton;
class QStringListModel;
class QTabWidget;

namespace velmora {

class CheckListDlg : public QDialog {
    Q_OBJECT

public:
    // kAccepted is shown after kKind.
    enum Column { kHost, kKind, kPc, kText, kDetail, kAccepted, kColumnCount };
    // The kind of a row that is an accepted line no finding matches any more.
    static constexpr int kStaleKind = 0x100;
    // Every column keeps the row's grid cell (-1 beyond the grid) under
    // Qt::UserRole and its file host code under kHostCodeRole.
    static constexpr int kHostCodeRole = HostCodeListModel::kHostCodeRole;

    // `fonts`: the fonts of the character column.
    explicit CheckListDlg(CharacterFonts fonts, QWidget* parent = nullptr);

    // Lists `findings` of `table` in host code order, the characters shown as
    // the grid shows them, the glyphs decided with `faces`; none: the note says so.
    // `accepted`: which findings the site accepted (MatchAccepted over the same
    // findings) and its stale lines; none: nothing accepted.
    void SetFindings(const HostCodeTable& table, const std::vector<Finding>& findings, const GlyphCoverage& faces,
                     const AcceptMatch& accepted = {});
    // The free codes tab's two lists.
    void SetFreeCodes(const FreeCodes& free);
    // No rows, the note saying `why` (the table has not been checked yet).
    void ClearFindings(const QString& why);

    HostCodeListView& Table() const { return *m_table; }
    const QLabel& Note() const { return *m_note; }
    // The free codes' lists: the host codes and the PC codes, 4 hex digits a row.
    QListView& FreeHostCodes() const { return *m_freeHost; }
    QListView& FreePcCodes() const { return *m_freePc; }
    // The file host code of the current row; 0 without one.
    int CurrentHostCode() const;

signals:
    // The user chose the row of cell `index` (a display-table cell index).
    void CellChosen(int index);
    // The user asked to edit file host code `hostCode`.
    void EditRequested(int hostCode);
    // The user asked to accept `findings` (the selected rows' findings).
    void AcceptRequested(const std::vector<Finding>& findings);

private:
    void ChooseRow(int row);
    void ShowNote();
    void FillKindFilter(const std::vector<HostCodeRow>& rows);
    void FitColumns();
    void AcceptSelected();
    void ChooseFreeHostCode(const QModelIndex& index);
    QWidget* MakeFreeCodesTab();

    QTabWidget* m_tabs;
    HostCodeListView* m_table = nullptr;
    QLabel* m_note;
    QComboBox* m_kinds;
    QCheckBox* m_showAccepted;
    QPushButton* m_accept;
    std::vector<Finding> m_findings;  // what the rows were made of
    int m_characterWidth = 0;         // the least width of the character column
    QLabel* m_freeHostTitle = nullptr;
    QLabel* m_freePcTitle = nullptr;
    QListView* m_freeHost = nullptr;
    QListView* m_freePc = nullptr;
    QStringListModel* m_freeHostCodes = nullptr;
    QStringListModel* m_freePcCodes = nullptr;
    QString m_emptyNote;  // what the note says while the list has no row
};

}  // namespace velmora
