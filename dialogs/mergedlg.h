#pragma once

// The merge dialog: a row for each host code changed on either side, as the
// caller orders them (conflicts first): the host code, who changed it, the
// base's, ours's and theirs's PC code and character, and for a conflict the
// choice made. The user chooses ours, theirs or the base for the selected
// conflicts with the keys O, T and B or the context menu, or for all of them
// with the buttons; OK hands the choices back, cancel nothing.

#include "core/review/threewaymerge.h"
#include "core/table/glyphcoverage.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>
#include <QString>

#include <optional>
#include <vector>

class QAction;
class QPushButton;
class QTableWidget;

namespace velmora {

class MergeDlg : public QDialog {
    Q_OBJECT

public:
    // The columns of the list.
    enum Column { kHostColumn, kSideColumn, kBaseColumn, kOursColumn = 4, kTheirsColumn = 6, kChoiceColumn = 8 };

    // `text` above the list of `cells`; the characters drawn as a cell of
    // that host code and PC code draws them with `faces`, in `fonts`.
    MergeDlg(const QString& text, std::vector<MergedCell> cells, const CharacterFonts& fonts,
             const GlyphCoverage& faces, QWidget* parent = nullptr);
    // The same in the application's font, without the site's.
    MergeDlg(const QString& text, std::vector<MergedCell> cells, QWidget* parent = nullptr);

    QTableWidget& Table() const { return *m_table; }
    QPushButton& AllOursButton() const { return *m_allOurs; }
    QPushButton& AllTheirsButton() const { return *m_allTheirs; }
    QPushButton& OkButton() const { return *m_ok; }
    // The command that chooses `take` (ours, theirs or base) for the selected conflicts.
    QAction& TakeAction(MergeChoice::Take take) const;

    // Chooses `take` for row `row`; nothing for a row that is no conflict.
    void Choose(int row, MergeChoice::Take take);
    // The choices made, by host code (a conflict not chosen is not named).
    MergeChoices Choices() const;

private:
    void ChooseSelected(MergeChoice::Take take);
    void ChooseAll(MergeChoice::Take take);
    void ShowCharacters(int row, const CharacterFonts& fonts, const GlyphCoverage& faces);

    std::vector<MergedCell> m_cells;
    std::vector<std::optional<MergeChoice::Take>> m_chosen;  // one for each of m_cells
    QTableWidget* m_table;
    QAction* m_takeOurs;
    QAction* m_takeTheirs;
    QAction* m_takeBase;
    QPushButton* m_allOurs;
    QPushButton* m_allTheirs;
    QPushButton* m_ok;
};

}  // namespace velmora
