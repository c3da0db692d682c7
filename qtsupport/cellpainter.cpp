/*
 * Draws one table cell in a style and boxes chosen by the caller, and answers a list's roles for
 * the same cell. PaintCell lays the background first, then the difference mark and last the texts,
 * ending in PaintCharacter, which also works alone. Drawing and CharacterData both take their font
 * from CharacterFonts::For, so a list shows a character in the font the same CharacterFonts would
 * draw it with.
 */
#include "qtsupport/cellpainter.h"

#include "core/codes/textescape.h"
#include "qtsupport/diffmark.h"
#include "qtsupport/gridpalette.h"
#include "qtsupport/qtresources.h"
#include "qtsupport/userfont.h"

#include <QPainter>

namespace velmora {

QFont DisplayFont(const QString& face, int tenthsOfPoint) {
    QFont font = face.isEmpty() ? QFont() : QFont(DrawnFace(face));
    // Tenths allow half points: 105 gives 10.5. Zero or less keeps the size QFont starts with,
    // which FontCoverage relies on when it passes 0.
    if (tenthsOfPoint > 0) font.setPointSizeF(tenthsOfPoint / 10.0);
    return font;
}

// Without a user font both members hold the display font, so For needs no null check whichever one
// the cell asks for.
CharacterFonts::CharacterFonts(const QFont& displayFont, const UserFont* userFont)
    : display(displayFont), user(userFont ? userFont->Over(displayFont) : displayFont) {}

CellStyle ScreenCellStyle(const QString& face, int tenthsOfPoint, const UserFont* userFont) {
    CellStyle s;
    s.undefinedFill = GridPalette::kUndefinedFill;
    s.label = GridPalette::kLabel;
    s.userDefinedLabel = GridPalette::kUserDefinedLabel;
    s.spaceMark = Qt::black;
    s.spaceName = GridPalette::kSpaceName;
    s.character = Qt::black;
    s.labelFont = PointFont(kGothicFace, 90);
    s.characterFonts = CharacterFonts(DisplayFont(face, tenthsOfPoint), userFont);
    s.diffMarkSide = GridGeometry::kDiffMarkSide;
    return s;
}

CellBoxes GridCellBoxes(const GridGeometry& g, int k) {
    return {ToQRect(g.CellArea(k)), ToQRect(g.CodeLabel(k)), ToQRect(g.SpaceMark(k)), ToQRect(g.SpaceName(k)),
            ToQRect(g.Character(k))};
}

void PaintCell(QPainter& painter, const CellContent& cell, const CellBoxes& boxes, const CellStyle& style) {
    // This fill has to come before the mark, whose tint covers the same area: an undefined cell
    // that differs shows the tint, and in the other order the mark would be lost.
    if (!cell.IsDefined() && style.undefinedFill.isValid()) painter.fillRect(boxes.area, style.undefinedFill);
    PaintDiffMark(painter, boxes.area, style.diffMarkSide, cell.diff);
    // Only the texts are skipped here; the background and mark above are already drawn, so a cell
    // without texts still shows that it differs.
    if (!(style.paper ? cell.IsPrintedOnPaper() : cell.IsDefined())) return;
    const int flags = Qt::AlignHCenter | Qt::AlignTop | Qt::TextSingleLine;
    painter.setFont(style.labelFont);
    painter.setPen(cell.userDefined ? style.userDefinedLabel : style.label);
    painter.drawText(boxes.codeLabel, flags, QString::fromStdString(cell.pcLabel));
    if (cell.kind == CellKind::Space) {
        painter.setPen(style.spaceMark);
        painter.drawText(boxes.spaceMark, flags, QString::fromStdString(cell.spaceMark));
        painter.setPen(style.spaceName);
        painter.drawText(boxes.spaceName, flags, QString::fromStdString(cell.spaceName));
        return;
    }
    PaintCharacter(painter, cell, boxes.character, style.characterFonts, style.character,
                   Qt::AlignCenter | Qt::TextSingleLine);
}

void PaintCharacter(QPainter& painter, const CellContent& cell, const QRectF& box, const CharacterFonts& fonts,
                    const QColor& colour, int flags) {
    if (!cell.HasGlyph()) return;  // never the missing-glyph box
    painter.setFont(fonts.For(cell));
    painter.setPen(colour);
    painter.drawText(box, flags, QString::fromStdString(cell.glyphs));
}

QString ShownCharacter(const CellContent& cell) {
    return QString::fromStdString(cell.kind == CellKind::Space ? cell.spaceName : cell.glyphs);
}

QVariant CharacterData(const CellContent& cell, int role, const CharacterFonts& fonts) {
    switch (role) {
        case Qt::DisplayRole: return ShownCharacter(cell);
        case Qt::FontRole: return fonts.For(cell);
        case Qt::ToolTipRole:
            // An invalid QVariant means no tooltip.
            if (cell.kind != CellKind::Character || cell.text == cell.glyphs) return {};
            return QString::fromStdString(EscapeField(cell.text));
        case kCellTextRole: return QString::fromStdString(cell.text);
        default: return {};
    }
}

}  // namespace velmora
