#pragma once

// The balloon: a frameless pop-up shaped like a speech balloon that shows a
// character enlarged. The first key press or mouse button, wherever it is,
// closes it and does nothing else; until then it holds the mouse and the keyboard.

#include "core/tablegeometry.h"

#include <QDialog>
#include <QFont>
#include <QRegion>

namespace velmora {

class CFukidasiDlg : public QDialog {
    Q_OBJECT

public:
    // `corner`: where the pointer's tip goes, in global coordinates, unless
    // the desktop's edges pull the window back. `text`: the character (UTF-8);
    // `textWidth`: the side of the text box in pixels.
    CFukidasiDlg(QPoint corner, QString text, int textWidth, const QFont& font, QWidget* parent = nullptr);

    // The balloon's outline: the rounded body and the pointer, in window coordinates.
    QRegion CreateBalloonRgn() const;
    QRect GetTextRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    BalloonGeometry m_geometry;
    QString m_text;
    QFont m_font;
};

}  // namespace velmora
