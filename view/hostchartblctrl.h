#pragma once

// The grid showing a display table: every cell one host code, with its PC
// code and the character in the display font. It reads the table it is given
// and announces what the user asks for; its owner acts. Assistive technology
// reads it as a table of its cells (view/gridaccessible.h).

#include "qtsupport/cellpainter.h"
#include "qtsupport/fontcoverage.h"
#include "view/gridscrollarea.h"

#include <QFont>
#include <QList>
#include <QString>

#include <string>

class QAction;

namespace velmora {

class HostCodeTable;
class TableComparison;

class HostCharTblCtrl : public GridScrollArea {
    Q_OBJECT

public:
    explicit HostCharTblCtrl(QWidget* parent = nullptr);

    // The table the cells show (not owned; outlives the control) and the
    // display face and size (tenths of a point) of the characters.
    void SetTable(const HostCodeTable* table) { m_table = table; }
    // The comparison whose differing cells are marked (not owned; none: no marks).
    void SetComparison(const TableComparison* comparison) { m_comparison = comparison; }
    void SetDisplayFont(const QString& face, int tenthsOfPoint);
    // The site's font of user-defined characters (not owned; null for none).
    void SetUserFont(const UserFont* font);
    // Which glyphs the faces of the grid have.
    const GlyphCoverage& Coverage() const { return m_coverage; }
    // The site's font of user-defined characters the grid draws with, or null.
    const UserFont* GetUserFont() const { return m_userFont; }

    // One row per 8 cells of the table, then row 0 selected; the column stays.
    // RowsRefilled follows: what was shown of the table before has gone.
    void RefillRows();
    // Cells of the table changed: they are drawn anew; rows, current cell and scroll position stay.
    void RepaintCells();
    // The colours and fonts the grid draws its cells in.
    const CellStyle& Style() const { return m_style; }
    // What cell `index` shows: DescribeCell's answer with the grid's faces and
    // comparison; Outside past the table or without one.
    CellContent Cell(int index) const;

    bool IsCodeDefined(int hostCode) const override;
    bool IsIndexDefined(int index) const override;

    // The actions the context menu offers (enlarged display, reading).
    void SetContextActions(QList<QAction*> actions) { m_contextActions = std::move(actions); }

    // The current cell's bytes up to the first zero byte; empty without a
    // selected row or a table.
    std::string GetCurCellString() const;

signals:
    // A double click on a cell: its character enlarged is wanted.
    void BalloonRequested(int index);
    // The rows were made anew from the table (a table was loaded).
    void RowsRefilled();

protected:
    void DrawCells(QPainter& painter, int row, const GridGeometry& g) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const HostCodeTable* m_table = nullptr;
    const TableComparison* m_comparison = nullptr;
    QString m_dispFace;
    int m_dispFontSize = 0;
    const UserFont* m_userFont = nullptr;
    FontCoverage m_coverage;
    QList<QAction*> m_contextActions;
    // Made anew when a font changes, not for each paint.
    CellStyle m_style = ScreenCellStyle(QString(), 0, nullptr);
};

}  // namespace velmora
