#pragma once

// The grid showing a document's display table: every cell one host code, with
// its PC code and the character in the display font.

#include "view/chartblctrl.h"

#include <QFont>
#include <QList>

#include <string>

class QAction;

namespace velmora {

class CVelmoraDoc;

class CHostCharTblCtrl : public CCharTblCtrl {
    Q_OBJECT

public:
    explicit CHostCharTblCtrl(QWidget* parent = nullptr);

    void AttachDocument(CVelmoraDoc* doc);
    // One row per 8 cells of the document's table, then row 0 selected; the column stays.
    void RefillRows();

    bool IsCodeDefined(int hostCode) const override;
    bool IsIndexDefined(int index) const override;

    // The actions the context menu offers (enlarged display, reading).
    void SetContextActions(QList<QAction*> actions) { m_contextActions = std::move(actions); }

    // The current cell's bytes up to the first zero byte; empty without a
    // selected row or a table.
    std::string GetCurCellString() const;

    // The current cell's character enlarged in the balloon (modal), or
    // nothing for no current cell or an undefined one.
    void ShowBalloon();
    // The readings of the current cell's character in a message, or nothing.
    void ShowReading();

protected:
    void BeginPaint(QPainter& painter) override;
    void DrawCells(QPainter& painter, int row, const GridGeometry& g) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    const std::uint8_t* Table() const;

    CVelmoraDoc* m_pDoc = nullptr;  // not owned; outlives the control
    QList<QAction*> m_contextActions;
    // Fonts for the paint call under way.
    QFont m_labelFont;
    QFont m_dispFont;
};

// Whether `text`, the bytes of host code `hostCode`'s cell, is a defined PC
// code: false outside 0x4140..0x72E9 or unless exactly two bytes.
bool IsStringDefined(int hostCode, const std::string& text);

}  // namespace velmora
