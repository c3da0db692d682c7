#pragma once

// The cell editor: the host code, its PC code and character now, and a
// field for the new PC code (4 hex digits or one character; FCFC makes the
// cell undefined). The cell the entered code gives is drawn as the grid
// draws it before it is accepted; a code that is no CP932 double-byte code
// is refused there, with the reason, and OK stays disabled. An optional
// field takes the reason the next saves record in the table's history.

#include "core/table/cellcontent.h"
#include "core/table/glyphcoverage.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmora {

// One cell drawn as the grid draws it, a grid cell's size.
class CellPreview : public QWidget {
public:
    CellPreview(const CellStyle& style, QWidget* parent = nullptr);
    void SetCell(CellContent cell);
    const CellContent& Cell() const { return m_cell; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CellStyle& m_style;
    CellContent m_cell;
};

class CellEditDlg : public QDialog {
    Q_OBJECT

public:
    // `cell`: what the file host code holds now (see DescribeHostCode);
    // `style`: the grid's colours and fonts; `faces`: the glyphs its faces
    // have (outlives the dialog).
    CellEditDlg(const CellContent& cell, CellStyle style, const GlyphCoverage& faces, QWidget* parent = nullptr);

    // The PC code the field names, while the editor takes it.
    std::optional<int> PcCode() const { return m_pc; }
    QLineEdit& Edit() const { return *m_edit; }
    // Why the field's text is refused; empty while it is taken.
    const QLabel& Problem() const { return *m_problem; }
    QPushButton& OkButton() const { return *m_ok; }
    // The reason the next saves record in the table's history (may stay empty).
    QLineEdit& ReasonEdit() const { return *m_reason; }
    void SetReason(const QString& reason);
    QString Reason() const;
    // The cell as it would be, and as it is.
    const CellPreview& Preview() const { return *m_preview; }
    const CellPreview& Current() const { return *m_current; }

private:
    void TextChanged(const QString& text);

    CellContent m_cell;
    CellStyle m_style;
    const GlyphCoverage& m_faces;
    QLineEdit* m_edit;
    QLineEdit* m_reason;
    QLabel* m_problem;
    QPushButton* m_ok;
    CellPreview* m_current;
    CellPreview* m_preview;
    std::optional<int> m_pc;
};

}  // namespace velmora
