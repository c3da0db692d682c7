// The grid as assistive technology reads it: asked through Qt's accessibility
// interfaces, not its pixels.

#include "view/gridaccessible.h"
#include "core/codes/hostcode.h"
#include "document/velmoradoc.h"
#include "tests/recordingplatform.h"
#include "tests/testutil.h"
#include "view/velmoraview.h"

#include <QAccessible>
#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace velmora {
namespace {

using test::RecordingPlatform;
using test::TempDir;

// The events the grid sends, as (event, child) while a test listens.
std::vector<std::pair<QAccessible::Event, int>> g_events;

// The handler is called for other objects' events too, so those without an object or from another
// widget are dropped. inherits() compares the class name as text, so a renamed class would leave
// g_events empty.
void Record(QAccessibleEvent* event) {
    if (event->object() && event->object()->inherits("velmora::HostCharTblCtrl"))
        g_events.emplace_back(event->type(), event->child());
}

class GridAccessibility : public ::testing::Test {
protected:
    GridAccessibility()
        : settings(Settings::Load(dir / "Velmora.INI")),
          doc(settings, UserPlaces::InFolder(dir.dir()), platform),
          view(doc) {
        view.show();
        doc.LoadFile(VELMORA_SAMPLE);
        EXPECT_TRUE(platform.messages.empty());
    }

    HostCharTblCtrl& grid() { return view.Grid(); }
    QAccessibleInterface* Interface() { return QAccessible::queryAccessibleInterface(&grid()); }
    QAccessibleTableInterface* Table() { return Interface()->tableInterface(); }
    // Rows count from 0 on both sides, but IndexToColumn counts from 1 and cellAt from 0, hence
    // the - 1. 0x4142 is index 2, row 0 and column 3, so it is asked for as cellAt(0, 2).
    QAccessibleInterface* CellOf(int hostCode) {
        const int index = CellOfHostCode(hostCode);
        return Table()->cellAt(IndexToRow(index), IndexToColumn(index) - 1);
    }

    // Members are built in this order: settings reads from dir, doc takes settings, dir and
    // platform, and view takes doc. One moved above what it uses would be handed an object not yet
    // built.
    TempDir dir;
    RecordingPlatform platform;
    Settings settings;
    VelmoraDoc doc;
    VelmoraView view;
};

TEST_F(GridAccessibility, IsATableOfTheCellsNamedByTheirCodesAndCharacter) {
    // Hides the fixture's grid(): in this test grid is the accessible interface, not the widget.
    QAccessibleInterface* grid = Interface();
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->role(), QAccessible::Table);
    QAccessibleTableInterface* table = grid->tableInterface();
    ASSERT_NE(table, nullptr);
    // 9578 cells, 8 to a row.
    EXPECT_EQ(table->rowCount(), 1198);
    EXPECT_EQ(table->columnCount(), 8);
    // The last row holds two cells (1197 * 8 + 2 = 9578), yet its six empty places count as
    // children too, which makes 9584.
    EXPECT_EQ(grid->childCount(), 1198 * 8);
    // A row is described by the host code of its first cell. Row 3 starts at index 24; index 1 is
    // 4141, so 23 codes further is 4158.
    EXPECT_EQ(table->rowDescription(3).toStdString(), "4158");
    EXPECT_EQ(table->cellAt(1198, 0), nullptr);

    struct Case {
        int hostCode;
        const char* name;
    };
    const Case cases[] = {
        {0x4040, "4040 8140 空白"},  // the space cell
        {0x4142, "4142 83C0 β"},
        {0x4159, "4159 FCFC"},  // undefined: no character
        {0x72E9, "72E9 F9FB"},  // the last cell
    };
    for (const Case& c : cases) {
        QAccessibleInterface* cell = CellOf(c.hostCode);
        ASSERT_NE(cell, nullptr) << std::hex << c.hostCode;
        EXPECT_EQ(cell->role(), QAccessible::Cell);
        EXPECT_EQ(cell->text(QAccessible::Name).toStdString(), c.name) << std::hex << c.hostCode;
        EXPECT_EQ(cell->text(QAccessible::Description).toStdString(),
                  doc.Session().CellStatus(CellOfHostCode(c.hostCode)))
            << std::hex << c.hostCode;
        // The same cell by either way of asking, and back.
        const int index = CellOfHostCode(c.hostCode);
        // Compared by pointer: child() and cellAt() must hand out the same interface for a cell,
        // not a new one for each call. Child numbers are cell indexes, counted row by row.
        EXPECT_EQ(grid->child(index), cell);
        EXPECT_EQ(grid->indexOfChild(cell), index);
        EXPECT_EQ(cell->parent(), grid);
        EXPECT_EQ(cell->tableCellInterface()->rowIndex(), IndexToRow(index));
    }
    // A cell in sight is found at its place on the screen.
    QAccessibleInterface* beta = CellOf(0x4142);
    EXPECT_FALSE(beta->state().invisible);
    EXPECT_EQ(grid->childAt(beta->rect().center().x(), beta->rect().center().y()), beta);
    EXPECT_TRUE(CellOf(0x72E9)->state().invisible);
}

TEST_F(GridAccessibility, FollowsTheCurrentCell) {
    const GridEventHandler previous = InstallGridEventHandler(&Record);
    QApplication::setActiveWindow(&view);
    grid().setFocus();
    // Drops what activating and focusing sent, so that the events found below come from the key
    // press.
    g_events.clear();

    QTest::keyClick(&grid(), Qt::Key_Right);  // from 4040 to 4141
    ASSERT_EQ(grid().GetCurIndex(), 1);
    QAccessibleInterface* current = CellOf(0x4141);
    EXPECT_EQ(Table()->selectedCells(), QList<QAccessibleInterface*>{current});
    EXPECT_TRUE(current->state().selected);
    EXPECT_FALSE(CellOf(0x4040)->state().selected);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), std::make_pair(QAccessible::Selection, 1)), g_events.end());
    // Whether the window gets the focus depends on the platform the test runs on, so the focus
    // events are checked only when it did.
    if (grid().hasFocus()) {
        EXPECT_EQ(Interface()->focusChild(), current);
        EXPECT_NE(std::find(g_events.begin(), g_events.end(), std::make_pair(QAccessible::Focus, 1)), g_events.end());
    }

    g_events.clear();
    QTest::keyClick(&grid(), Qt::Key_Down);  // 4149
    EXPECT_TRUE(CellOf(0x4149)->state().selected);
    EXPECT_NE(std::find(g_events.begin(), g_events.end(), std::make_pair(QAccessible::Selection, 9)), g_events.end());

    // Another table: the rows are told anew, then row 0 is current, the column staying.
    g_events.clear();
    doc.LoadFile(VELMORA_SAMPLE);
    ASSERT_GE(g_events.size(), 2U);
    EXPECT_EQ(g_events.front().first, QAccessible::TableModelChanged);
    // Index 9 was row 1, column 2; row 0 with the same column is index 1.
    EXPECT_EQ(g_events.back(), std::make_pair(QAccessible::Selection, 1));

    InstallGridEventHandler(previous);
}

}  // namespace
}  // namespace velmora
