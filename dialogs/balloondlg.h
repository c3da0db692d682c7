#pragma once

// The balloon: a frameless pop-up shaped like a speech balloon that shows a
// cell's character enlarged, drawn by the one cell painter. The first key
// press or mouse button, wherever it is, closes it and does nothing else;
// until then it holds the mouse and the keyboard.

#include "core/layout/tablegeometry.h"
#include "qtsupport/cellpainter.h"

#include <QDialog>
#include <QRegion>

namespace velmora {

class BalloonDlg : public QDialog {
    Q_OBJECT

public:
    // `corner`: where the pointer's tip goes, in global coordinates, unless
    // the desktop's edges pull the window back. `cell`: the cell whose glyphs
    // show, in `fonts`; `textWidth`: the side of the text box in pixels.
    BalloonDlg(QPoint corner, CellContent cell, int textWidth, CharacterFonts fonts, QWidget* parent = nullptr);

    // The balloon's outline: the rounded body and the pointer, in window coordinates.
    QRegion CreateBalloonRgn() const;
    QRect GetTextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BalloonGeometry m_geometry;
    CellContent m_cell;
    CharacterFonts m_fonts;
};

}  // namespace velmora
