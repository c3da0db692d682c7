#pragma once

// The conflicts of a difference about to be applied: the question above, a
// row per conflict (the difference's line, then what the table holds there
// now), and the choice to apply anyway or to cancel, which is the default.

#include "core/table/glyphcoverage.h"
#include "qtsupport/cellpainter.h"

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
    // the table's PC code and character (the last two fields). A character
    // column shows what a cell of that host code and PC code draws with
    // `faces`, in `fonts` (nothing where no face has the glyph).
    ApplyConflictDlg(const QString& question, const std::vector<std::string>& conflicts, const CharacterFonts& fonts,
                     const GlyphCoverage& faces, QWidget* parent = nullptr);
    // The same in the application's font, without the site's.
    ApplyConflictDlg(const QString& question, const std::vector<std::string>& conflicts, QWidget* parent = nullptr);

    QTableWidget& Table() const { return *m_table; }
    // Accepts the dialog: apply anyway.
    QPushButton& ApplyButton() const { return *m_apply; }

private:
    // The character columns of row `row` drawn as its host code's cell with their PC codes draws them.
    void ShowCharacters(int row, const CharacterFonts& fonts, const GlyphCoverage& faces);

    QTableWidget* m_table;
    QPushButton* m_apply;
};

}  // namespace velmora
