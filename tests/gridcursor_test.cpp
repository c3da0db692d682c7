// The grid's current cell and its moves, without a widget.

#include "core/layout/gridcursor.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

using Move = GridCursor::Move;

TEST(GridCursor, MovesStopAtTheEndsOrLeaveTheRows) {
    struct Case {
        int from;  // selected row, -1 none
        Move move;
        // -1 when the move has no row to go to. Up from row 0 and Down from row 99 leave the rows,
        // while the page moves stop at the ends: 3 - 7 gives 0 and 95 + 7 gives 99. With no row
        // selected, Up and Down go to row 0 and PageDown counts from row 0.
        int target;
    };
    // 100 rows, 7 rows to a page.
    const Case cases[] = {
        {-1, Move::Up, 0},       {-1, Move::Down, 0},      {0, Move::Up, -1},    {5, Move::Up, 4},
        {99, Move::Down, -1},    {5, Move::Down, 6},       {3, Move::PageUp, 0}, {20, Move::PageUp, 13},
        {-1, Move::PageDown, 7}, {95, Move::PageDown, 99}, {50, Move::Home, 0},  {50, Move::End, 99},
    };
    for (const Case& c : cases) {
        GridCursor cursor;
        cursor.SetRowCount(100);
        if (c.from >= 0) {
            ASSERT_TRUE(cursor.SelectRow(c.from));
        }
        EXPECT_EQ(cursor.TargetRow(c.move, 7), c.target) << c.from << " " << static_cast<int>(c.move);
    }
    // A cursor never given a row count has no rows, so even Home and End have no target.
    GridCursor empty;
    EXPECT_EQ(empty.TargetRow(Move::Home, 7), -1);
    EXPECT_EQ(empty.TargetRow(Move::End, 7), -1);
}

TEST(GridCursor, ColumnsWrapOnTheRowAndIndexesRoundTrip) {
    GridCursor cursor;
    cursor.SetRowCount(1198);
    EXPECT_EQ(cursor.Index(), -1);
    // 20 = 2 * 8 + 4, and columns count from 1, so this is row 2, column 5.
    EXPECT_TRUE(cursor.SetIndex(20));
    EXPECT_EQ(cursor.Row(), 2);
    EXPECT_EQ(cursor.Column(), 5);
    // 5 + 4 = 9 is one past the eighth column and wraps to 1; the row stays 2.
    cursor.StepColumn(4);
    EXPECT_EQ(cursor.Column(), 1);
    cursor.StepColumn(-1);
    EXPECT_EQ(cursor.Column(), 8);
    EXPECT_EQ(cursor.Index(), 23);
    // A refused index leaves the cursor where it was, at 2 * 8 + 7 = 23.
    EXPECT_FALSE(cursor.SetIndex(1198 * 8));
    EXPECT_FALSE(cursor.SetIndex(-1));
    EXPECT_EQ(cursor.Index(), 23);
    // Unlike StepColumn, this does not wrap: 12 would come round to 4, but the column is 8.
    cursor.SetColumn(12);
    EXPECT_EQ(cursor.Column(), 8);
    // Row 2 would still exist among three rows, yet a new row count drops the selection and keeps
    // only the column.
    cursor.SetRowCount(3);
    EXPECT_EQ(cursor.Row(), -1);
    EXPECT_EQ(cursor.Column(), 8);
}

// The layout's last row holds two cells (72E8, 72E9): every way to its
// columns ends on a cell, and the last one is 72E9.
TEST(GridCursor, TheLastRowEndsAtItsLastCell) {
    const int rows = RowCount(kDispTableSize);
    const int lastRow = rows - 1;
    struct Case {
        const char* what;
        int column;                             // the column before, on row 5
        // A plain function pointer, so the lambdas can capture nothing and get the last row as an
        // argument.
        void (*act)(GridCursor&, int lastRow);  // what the keys or the mouse do
        int hostCode;                           // where the cursor is after
    };
    const Case cases[] = {
        {"End from column 8", 8, [](GridCursor& c, int) { c.SelectRow(c.TargetRow(Move::End, 7)); }, 0x72E9},
        {"End from column 1", 1, [](GridCursor& c, int) { c.SelectRow(c.TargetRow(Move::End, 7)); }, 0x72E8},
        {"Down onto the last row", 5, [](GridCursor& c, int last) { c.SelectRow(last); }, 0x72E9},
        {"Right wraps on the last row", 8,
         [](GridCursor& c, int last) {
             // Selecting the last row already brings column 8 back to 2, so the step to the right
             // starts from there and wraps to 1.
             c.SelectRow(last);
             c.StepColumn(1);
         },
         0x72E8},
        {"Left wraps on the last row", 1,
         [](GridCursor& c, int last) {
             c.SelectRow(last);
             c.StepColumn(-1);
         },
         0x72E9},
        {"a click past the last cell", 1,
         [](GridCursor& c, int last) {
             c.SelectRow(last);
             c.SetColumn(7);
         },
         0x72E9},
    };
    for (const Case& c : cases) {
        GridCursor cursor;
        cursor.SetRowCount(rows);
        ASSERT_TRUE(cursor.SelectRow(5));
        // Set while the full row 5 is selected, since on the last row column 8 would not be kept.
        cursor.SetColumn(c.column);
        c.act(cursor, lastRow);
        EXPECT_EQ(IndexToHostCode(cursor.Index()), c.hostCode) << c.what;
    }
    GridCursor cursor;
    cursor.SetRowCount(rows);
    EXPECT_TRUE(cursor.SetIndex(kCellCount - 1));
    // The limit is the number of cells, not rows * 8: the six places after the last cell are
    // refused.
    EXPECT_FALSE(cursor.SetIndex(kCellCount));
    EXPECT_EQ(cursor.Index(), kCellCount - 1);
}

}  // namespace
}  // namespace velmora
