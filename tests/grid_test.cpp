// The code table grid, rendered offscreen: colours at their pixels, the
// current cell moved by keys, clicks and SetCurIndex, repaints kept to the
// frame bands.

#include "core/layout/tablegeometry.h"
#include "document/velmoradoc.h"
#include "res/resource.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPaintEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <functional>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::TempDir;

const QColor kHeaderFill(224, 224, 255);
const QColor kGridLine(192, 192, 192);
const QColor kFrame(0, 128, 0);
const QColor kUndefined(228, 228, 240);

// Adds up the regions of the paint events a widget gets.
struct PaintRecorder : QObject {
    QRegion painted;
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(e)->region();
        return false;
    }
};

class Grid : public ::testing::Test {
protected:
    Grid()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        view.show();
        doc.LoadFile(VELMORA_SAMPLE);
        EXPECT_TRUE(platform.messages.empty());
    }

    HostCharTblCtrl& grid() { return view.Grid(); }

    QImage Render() {
        QImage image(grid().viewport()->size(), QImage::Format_RGB32);
        grid().viewport()->render(&image);
        return image;
    }

    // Makes `row` the top row of the viewport.
    void ScrollTo(int row) { grid().verticalScrollBar()->setValue(row); }

    // Whether some pixel of `area` is close to `color` (text is antialiased).
    static bool HasColor(const QImage& image, QRect area, QColor color) {
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (qAbs(c.red() - color.red()) < 40 && qAbs(c.green() - color.green()) < 40 &&
                    qAbs(c.blue() - color.blue()) < 40)
                    return true;
            }
        return false;
    }

    TempDir dir;
    RecordingPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(Grid, RowsFollowTheTable) {
    EXPECT_EQ(grid().RowCount(), 1198);
    EXPECT_EQ(grid().GetCurSel(), 0);
    EXPECT_EQ(grid().GetCurIndex(), 0);

    // A failed load keeps the row count (the size stays) while every cell is undefined.
    test::WriteFile(dir / "BAD.TBL", "x");
    doc.LoadFile(dir / "BAD.TBL");
    EXPECT_EQ(grid().RowCount(), 1198);
    EXPECT_FALSE(grid().IsIndexDefined(1));

    RecordingPlatform otherPlatform;
    VelmoraDoc empty(settings, UserPlaces::InFolder(dir.dir()), otherPlatform);
    VelmoraView emptyView(empty);
    emptyView.OnUpdate();
    EXPECT_EQ(emptyView.Grid().RowCount(), 0);
    EXPECT_EQ(emptyView.Grid().GetCurIndex(), -1);
}

TEST_F(Grid, PixelsOfTheFirstRows) {
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(5, 5), kHeaderFill);
    EXPECT_EQ(image.pixelColor(43 + 64, 10), kGridLine);  // vertical line
    EXPECT_EQ(image.pixelColor(300, 63), kGridLine);      // horizontal line
    EXPECT_EQ(image.pixelColor(43 + 64, 63), kGridLine);
    // The green frame of the current cell, row 0 column 1: [45, 1, 106, 62).
    for (QPoint p : {QPoint(45, 30), QPoint(105, 30), QPoint(70, 1), QPoint(70, 61)})
        EXPECT_EQ(image.pixelColor(p), kFrame) << p.x() << "," << p.y();
    EXPECT_NE(image.pixelColor(46, 30), kFrame);
    EXPECT_NE(image.pixelColor(45 + 64, 30), kFrame);  // only the current column
    // Row 3 (0x4158..0x415F): 0x4159 on has no PC code and is shaded [L+44+64j, T+1, ...).
    EXPECT_FALSE(grid().IsCodeDefined(0x4159));
    EXPECT_EQ(image.pixelColor(44 + 64 + 1, 3 * 64 + 1), kUndefined);
    EXPECT_EQ(image.pixelColor(44 + 64 + 60, 3 * 64 + 61), kUndefined);
    EXPECT_NE(image.pixelColor(44 + 64 + 62, 3 * 64 + 61), kUndefined);  // between area and line
    // Labels: blue PC codes, the page marker in blue on row 0 only.
    EXPECT_TRUE(HasColor(image, QRect(44 + 64, 2, 62, 12), QColor(0, 0, 255)));
    EXPECT_TRUE(HasColor(image, QRect(0, 0, 43, 12), QColor(0, 0, 255)));
    EXPECT_FALSE(HasColor(image, QRect(0, 64, 43, 12), QColor(0, 0, 255)));
    // The space cell: "空白" in grey, no character in the middle.
    EXPECT_TRUE(HasColor(image, QRect(44, 40, 62, 20), kGridLine));
}

TEST_F(Grid, UserDefinedAreaHasRedLabels) {
    const int row = IndexToRow(HostCodeToIndex(0x6940));
    ScrollTo(row);
    const QImage image = Render();
    // Column 1 (0x6940) has no PC code; 0x6941 in column 2 is red, not blue.
    EXPECT_EQ(image.pixelColor(44 + 30, 30), kUndefined);
    EXPECT_TRUE(HasColor(image, QRect(44 + 64, 2, 62, 12), QColor(255, 0, 0)));
    EXPECT_FALSE(HasColor(image, QRect(44 + 64, 2, 62, 12), QColor(0, 0, 255)));
    // A row before the area keeps blue labels.
    ScrollTo(IndexToRow(HostCodeToIndex(0x6840)));
    EXPECT_TRUE(HasColor(Render(), QRect(44 + 64, 2, 62, 12), QColor(0, 0, 255)));
}

TEST_F(Grid, ColumnCursorByKeys) {
    struct Step {
        int key;
        int row, column;
    };
    const Step steps[] = {
        {Qt::Key_Left, 0, 8},   {Qt::Key_Right, 0, 1}, {Qt::Key_Right, 0, 2},
        {Qt::Key_Down, 1, 2},   {Qt::Key_Space, 1, 2}, {Qt::Key_Up, 0, 2},
        {Qt::Key_End, 1197, 2}, {Qt::Key_Home, 0, 2},  {Qt::Key_PageDown, 5, 2},
    };
    for (const Step& s : steps) {
        QTest::keyClick(&grid(), static_cast<Qt::Key>(s.key));
        EXPECT_EQ(grid().GetCurSel(), s.row) << s.key;
        EXPECT_EQ(grid().CurCol(), s.column) << s.key;
    }
}

TEST_F(Grid, ColumnCursorByClicks) {
    grid().SetCurSel(1);
    struct Click {
        int x, column;
    };
    const Click clicks[] = {{106, 1}, {107, 2}, {490, 7}, {491, 8}, {554, 8}, {10, 1}};
    for (const Click& c : clicks) {
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, QPoint(c.x, 64 * 2 + 30));
        EXPECT_EQ(grid().CurCol(), c.column) << c.x;
        EXPECT_EQ(grid().GetCurSel(), 2);
    }
}

TEST_F(Grid, SetCurIndex) {
    EXPECT_FALSE(grid().SetCurIndex(-1));
    EXPECT_EQ(grid().GetCurIndex(), 0);
    EXPECT_TRUE(grid().SetCurIndex(20));
    EXPECT_EQ(grid().GetCurSel(), 2);
    EXPECT_EQ(grid().CurCol(), 5);
    EXPECT_EQ(grid().GetCurIndex(), 20);
    EXPECT_FALSE(grid().SetCurIndex(1198 * 8));
    EXPECT_EQ(grid().GetCurIndex(), 20);
    // A far cell scrolls into view.
    EXPECT_TRUE(grid().SetCurIndex(9577));
    const QRect item = grid().ItemRect(1197);
    EXPECT_TRUE(grid().viewport()->rect().contains(item));
    QRect cell;
    ASSERT_TRUE(grid().GetCellRect(9577, cell));
    EXPECT_EQ(cell, QRect(item.left() + 43 + 64, item.top(), 64, 64));
}

TEST_F(Grid, ColumnMovesRepaintOnlyTheFrameBands) {
    PaintRecorder recorder;
    QApplication::processEvents();
    grid().viewport()->installEventFilter(&recorder);
    grid().MoveCol(Qt::Key_Right);
    QApplication::processEvents();
    grid().viewport()->removeEventFilter(&recorder);
    // The band around each cell and the grid lines are repainted; the cell insides are not.
    EXPECT_TRUE(recorder.painted.contains(QPoint(45, 30)));
    EXPECT_TRUE(recorder.painted.contains(QPoint(45 + 64, 30)));
    for (int k = 0; k < 8; ++k) EXPECT_FALSE(recorder.painted.contains(QPoint(46 + 64 * k + 20, 30))) << k;
    EXPECT_FALSE(recorder.painted.contains(QPoint(10, 30)));        // the row header
    EXPECT_FALSE(recorder.painted.contains(QPoint(100, 64 + 30)));  // the next row
}

TEST_F(Grid, RightClickSelectsTheCellAndTheMenuFollowsTheTable) {
    QAction enlarged("拡大表示"), reading("読み表示");
    grid().SetContextActions({&enlarged, &reading});
    QTest::mousePress(grid().viewport(), Qt::RightButton, {}, QPoint(44 + 64 * 4 + 5, 64 * 3 + 5));
    QTest::mouseRelease(grid().viewport(), Qt::RightButton, {}, QPoint(44 + 64 * 4 + 5, 64 * 3 + 5));
    EXPECT_EQ(grid().GetCurSel(), 3);
    EXPECT_EQ(grid().CurCol(), 5);

    // The menu offers the two commands as they stand.
    enlarged.setEnabled(false);
    QStringList shown;
    QTimer::singleShot(0, [&shown] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* a : menu->actions()) shown << a->text() + (a->isEnabled() ? "+" : "-");
            menu->close();
        }
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), grid().mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(grid().viewport(), &event);
    EXPECT_EQ(shown, QStringList({"拡大表示-", "読み表示+"}));
}

TEST_F(Grid, MovesAndAnnouncesBalloonRequestsWithoutActing) {
    QSignalSpy balloon(&grid(), &HostCharTblCtrl::BalloonRequested);
    QTest::keyClick(&grid(), Qt::Key_Down);
    EXPECT_EQ(grid().GetCurIndex(), 8);
    QTest::keyClick(&grid(), Qt::Key_Right);
    EXPECT_EQ(grid().GetCurIndex(), 9);

    // The grid asks for every cell; the view opens nothing for 4159, which has no PC code.
    grid().SetCurIndex(HostCodeToIndex(0x4159));
    QTest::mouseDClick(grid().viewport(), Qt::LeftButton, {}, grid().ItemRect(3).topLeft() + QPoint(44 + 64 + 10, 10));
    ASSERT_EQ(balloon.size(), 1);
    EXPECT_EQ(balloon[0][0].toInt(), HostCodeToIndex(0x4159));
}

TEST_F(Grid, ScrollingPaintsOnlyTheRowsThatComeIn) {
    PaintRecorder recorder;
    ScrollTo(400);
    QApplication::processEvents();
    const QImage before = Render();
    grid().viewport()->installEventFilter(&recorder);
    ScrollTo(403);  // one wheel step
    QApplication::processEvents();
    grid().viewport()->removeEventFilter(&recorder);
    const int height = grid().viewport()->height();
    EXPECT_TRUE(recorder.painted.contains(QPoint(100, height - 10)));
    EXPECT_FALSE(recorder.painted.contains(QPoint(100, 10)));
    // What moved is what a full repaint at the new position draws.
    const QImage after = Render();
    EXPECT_EQ(after.copy(0, 0, after.width(), height - 3 * 64),
              before.copy(0, 3 * 64, before.width(), height - 3 * 64));
}

// What the screen shows of the viewport: the window's backing store as the
// scrolls left it, not a fresh paint.
QImage Shown(QWidget* viewport) {
    QWidget* window = viewport->window();
    const QPoint at = viewport->mapTo(window, QPoint());
    return viewport->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), viewport->width(), viewport->height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(Grid, ScrolledPixelsMatchAFreshPaint) {
    // Cells that differ from a compared table around the current cell, rows 400..420.
    const std::string sample = test::ReadFile(VELMORA_SAMPLE);
    test::WriteFile(dir / "OTHER.TBL", test::WithCodes(sample, {{RowToHostCode(402) + 1, 0x889F},
                                                                {RowToHostCode(407) + 5, 0x8ABF},
                                                                {RowToHostCode(415) + 7, 0xFCFC}}));
    ASSERT_TRUE(doc.CompareWithFile(dir / "OTHER.TBL"));
    // A viewport of whole rows and a part of one.
    view.resize(view.width(), view.height() + 23);
    QApplication::processEvents();
    ScrollTo(400);
    ASSERT_TRUE(grid().SetCurIndex(403 * kCellsPerRow + 2));
    grid().setFocus();
    QApplication::processEvents();

    QWidget* vp = grid().viewport();
    QScrollBar* bar = grid().verticalScrollBar();
    const auto wheel = [vp](int notches) {
        const QPoint at(vp->width() / 2, vp->height() / 2);
        QWheelEvent ev(at, vp->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(vp, &ev);
    };
    const auto keys = [this](Qt::Key key, int times) {
        for (int i = 0; i < times; ++i) QTest::keyClick(&grid(), key);
    };
    const struct {
        const char* name;
        std::function<void()> scroll;
    } steps[] = {
        {"wheel down", [&] { wheel(1); }},
        {"wheel up twice", [&] { wheel(-2); }},
        {"wheel down, up, down", [&] { wheel(1), wheel(-1), wheel(1); }},
        {"down past the last row", [&] { keys(Qt::Key_Down, grid().height() / GridGeometry::kRowHeight + 2); }},
        {"up past the first row", [&] { keys(Qt::Key_Up, grid().height() / GridGeometry::kRowHeight + 3); }},
        {"page down twice", [&] { keys(Qt::Key_PageDown, 2); }},
        {"page up twice", [&] { keys(Qt::Key_PageUp, 2); }},
        {"right, then down past the last row", [&] { keys(Qt::Key_Right, 3), keys(Qt::Key_Down, 9); }},
        {"thumb dragged one row", [&] { bar->setSliderPosition(bar->value() + 1); }},
        {"thumb dragged back and forth",
         [&] {
             for (int d : {4, -2, 5, -1}) {
                 bar->setSliderPosition(bar->value() + d);
                 QApplication::processEvents();
             }
         }},
        {"thumb dragged far", [&] { bar->setSliderPosition(bar->value() + 50); }},
        {"end", [&] { keys(Qt::Key_End, 1); }},
        {"wheel up at the end", [&] { wheel(-1); }},
        {"home", [&] { keys(Qt::Key_Home, 1); }},
        {"wheel down at the start", [&] { wheel(1); }},
    };
    for (const auto& step : steps) {
        const int before = bar->value();
        step.scroll();
        QApplication::processEvents();
        EXPECT_NE(bar->value(), before) << step.name;
        const QImage scrolled = Shown(vp);
        ASSERT_EQ(scrolled.size(), vp->size()) << step.name;
        vp->update();
        QApplication::processEvents();
        ASSERT_EQ(scrolled, Shown(vp)) << step.name;
    }
}

TEST_F(Grid, KeyboardOpensTheMenuAtTheCurrentCell) {
    QAction enlarged("拡大表示"), reading("読み表示");
    grid().SetContextActions({&enlarged, &reading});
    QApplication::setActiveWindow(&view);
    grid().setFocus();
    ScrollTo(1);
    ASSERT_TRUE(grid().SetCurIndex(3 * 8 + 4));  // row 3, column 5: the third row on screen
    QRect cell;
    ASSERT_TRUE(grid().GetCellRect(grid().GetCurIndex(), cell));
    const QPoint expected = grid().viewport()->mapToGlobal(cell.center());
    struct Key {
        const char* name;
        std::function<void()> press;
    };
    const Key keys[] = {
        {"Shift+F10", [&] { QTest::keyClick(&grid(), Qt::Key_F10, Qt::ShiftModifier); }},
        // The Menu key, as Qt hands it on: at the middle of the focus widget.
        {"Menu",
         [&] {
             QContextMenuEvent e(QContextMenuEvent::Keyboard, grid().rect().center(),
                                 grid().mapToGlobal(grid().rect().center()));
             QApplication::sendEvent(&grid(), &e);
         }},
    };
    for (const Key& key : keys) {
        QPoint shown(-1, -1);
        QTimer::singleShot(0, [&shown] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                shown = menu->pos();
                menu->close();
            }
        });
        key.press();
        QApplication::processEvents();
        EXPECT_EQ(shown, expected) << key.name;
        EXPECT_EQ(grid().GetCurIndex(), 3 * 8 + 4) << key.name;
    }
}

// A window wider than the columns (maximised): the grid takes its width, the
// columns keep theirs in its middle, the scroll bar stands at the window's
// edge, and the wheel scrolls wherever the pointer is over the grid.
TEST_F(Grid, AWideWindowCentresTheColumnsAndTheWheelScrollsBesideThem) {
    view.resize(1200, view.height());
    QApplication::processEvents();
    QWidget* vp = grid().viewport();
    QScrollBar* bar = grid().verticalScrollBar();
    EXPECT_EQ(bar->mapTo(&view, QPoint(bar->width(), 0)).x(), view.width());
    const int left = (vp->width() - GridGeometry::kWidth) / 2;
    ASSERT_GT(left, 64);
    const QImage image = Render();
    EXPECT_EQ(image.pixelColor(left + 5, 5), kHeaderFill);
    EXPECT_NE(image.pixelColor(left - 5, 5), kHeaderFill);
    EXPECT_EQ(image.pixelColor(left + 45, 30), kFrame);
    EXPECT_EQ(image.pixelColor(left + 43 + 64, 10), kGridLine);
    // A click takes its column from where it falls in the centred row.
    const struct { int x, column; } clicks[] = {{left + 107, 2}, {left + 491, 8}, {left + 10, 1}};
    for (const auto& c : clicks) {
        QTest::mouseClick(vp, Qt::LeftButton, {}, QPoint(c.x, 64 + 30));
        EXPECT_EQ(grid().CurCol(), c.column) << c.x;
    }
    // The wheel over the grid area left and right of the cells, sent where the pointer is.
    for (const QPoint at : {QPoint(10, 100), QPoint(view.width() - bar->width() - 10, 300)}) {
        QWidget* under = view.childAt(at);
        QWidget* target = under ? under : &view;
        const QPoint local = target->mapFrom(&view, at);
        const int before = bar->value();
        QWheelEvent ev(local, target->mapToGlobal(local), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
        QApplication::sendEvent(target, &ev);
        EXPECT_GT(bar->value(), before) << at.x();
    }
}

TEST_F(Grid, RightClickBelowTheLastRowChangesNothing) {
    grid().SetCurIndex(9576);
    const int below = grid().ItemRect(1197).bottom() + 5;
    ASSERT_LT(below, grid().viewport()->height());
    QTest::mousePress(grid().viewport(), Qt::RightButton, {}, QPoint(300, below));
    EXPECT_EQ(grid().GetCurIndex(), 9576);
}

TEST(GridText, RowLabelsAndPageMarkers) {
    struct Case {
        int row;
        const char* label;
        const char* marker;
    };
    const Case cases[] = {
        {0, "4140", "P:1"}, {11, "4198", ""}, {12, "41A0", "P:2"}, {24, "4240", "P:3"}, {1197, "72E8", ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(RowLabel(RowToHostCode(c.row)), c.label) << c.row;
        EXPECT_EQ(PageMarker(c.row), c.marker) << c.row;
    }
    EXPECT_EQ(RowLabel(0x12345), "2345");
    EXPECT_EQ(PcCodeLabel(0x81, 0x40), "8140");
    EXPECT_EQ(PcCodeLabel(0x00, 0x41), "  41");
}

TEST(GridText, ColumnFromX) {
    const int cases[][2] = {{-5, 1}, {0, 1}, {106, 1}, {107, 2}, {170, 2}, {171, 3}, {490, 7}, {491, 8}, {9999, 8}};
    for (const auto& c : cases) EXPECT_EQ(GridGeometry::ColumnFromX(c[0]), c[1]) << c[0];
}

}  // namespace
}  // namespace velmora
