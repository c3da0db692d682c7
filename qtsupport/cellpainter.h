#pragma once

// The one painter of a cell: the grid, the printed page, the balloon and the
// lists draw a cell's one answer (core/table/cellcontent.h) with it. A surface
// differs only in its style (colours and fonts) and in where a cell's parts go.

#include "core/layout/tablegeometry.h"
#include "core/table/cellcontent.h"

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>
#include <QVariant>

class QPainter;

namespace velmora {

class UserFont;

// The display font: `face` at `tenthsOfPoint` / 10 points; the application's
// default face when `face` is empty.
QFont DisplayFont(const QString& face, int tenthsOfPoint);

// The fonts a cell's character is drawn with: the display font, and the same
// with the site's font of user-defined characters first where the cell's
// answer asks for it.
struct CharacterFonts {
    CharacterFonts() = default;
    // `userFont` may be null (no site font); it need not outlive this object.
    CharacterFonts(const QFont& display, const UserFont* userFont);

    const QFont& For(const CellContent& cell) const { return cell.useUserFont ? user : display; }

    QFont display;
    QFont user;
};

// How a surface draws cells.
struct CellStyle {
    // Undefined cells are filled with this; an invalid colour leaves them blank.
    QColor undefinedFill;
    // Paper shows only whole two-byte codes (CellContent::IsPrintedOnPaper);
    // the screen every defined cell.
    bool paper = false;
    QColor label;
    QColor userDefinedLabel;
    QColor spaceMark;
    QColor spaceName;
    QColor character;
    QFont labelFont;  // the PC code and the space cell's two lines
    CharacterFonts characterFonts;
    qreal diffMarkSide = 0;  // the legs of a differing cell's corner triangle
};

// The style of the on-screen grid: its palette, labels in 9-point ＭＳ ゴシック,
// characters in `face` at `tenthsOfPoint`.
CellStyle ScreenCellStyle(const QString& face, int tenthsOfPoint, const UserFont* userFont);

// Where a cell's parts go on a surface.
struct CellBoxes {
    QRectF area;  // filled when undefined, tinted and marked when it differs
    QRectF codeLabel;
    QRectF spaceMark;
    QRectF spaceName;
    QRectF character;
};

// The boxes of cell `k` (0..7) of a grid row.
CellBoxes GridCellBoxes(const GridGeometry& g, int k);

// Draws `cell` into `boxes` in `style`: the shading of an undefined cell, the
// mark of a differing one, the PC code (red in the user-defined area), the
// space cell's two lines or the character.
void PaintCell(QPainter& painter, const CellContent& cell, const CellBoxes& boxes, const CellStyle& style);

// Draws only the character `cell` shows (never a missing-glyph box: the cell's
// glyphs and nothing else) into `box`, aligned by `flags`.
void PaintCharacter(QPainter& painter, const CellContent& cell, const QRectF& box, const CharacterFonts& fonts,
                    const QColor& colour, int flags);

// What a list shows in a cell's character column: the space cell's name, else
// the glyphs the grid draws (never a control character or a missing glyph).
QString ShownCharacter(const CellContent& cell);

// The role under which a list's character column keeps the cell's text as
// the cell holds it (controls included), for copying.
inline constexpr int kCellTextRole = Qt::UserRole + 1;

// A list's character column for `cell` in `role`, from the cell's one answer:
// ShownCharacter (DisplayRole), the font the grid draws it with (FontRole),
// the text escaped as the command line writes it (ToolTipRole, where it shows
// more than the glyphs), the text itself (kCellTextRole); nothing otherwise.
QVariant CharacterData(const CellContent& cell, int role, const CharacterFonts& fonts);

// The host code as a list or a header shows it: four upper-case hex digits.
inline QString HostCodeLabel(int hostCode) { return QString::fromStdString(HostCodeText(hostCode)); }

}  // namespace velmora
