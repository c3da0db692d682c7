// Where a list that moves the grid's current cell opens: beside the window
// where the screen has room, else narrowed on the roomier side.

#include "core/layout/tablegeometry.h"

#include <gtest/gtest.h>

namespace velmora {
namespace {

TEST(PlaceBesideGrid, BesideTheWindowElseNarrowed) {
    const Rect screen{0, 0, 1280, 1024};
    struct Case {
        const char* what;
        Rect window, grid;
        Rect screen;
        int width, height;
        Rect placed;
    };
    // Rectangles are left, top, right, bottom, with a gap of 8: 590 + 8 = 598, and 598 + 620 =
    // 1218 still fits in 1280. In the narrowed case both sides offer 347, and the right one is
    // taken.
    const Case cases[] = {
        {"room on the right", {20, 100, 590, 590}, {24, 130, 580, 575}, screen, 620, 420, {598, 100, 1218, 520}},
        {"room on the left only", {690, 100, 1260, 590}, {694, 130, 1250, 575}, screen, 620, 420, {62, 100, 682, 520}},
        {"room on neither side: narrowed",
         {355, 100, 925, 590},
         {359, 130, 915, 575},
         screen,
         620,
         420,
         {933, 100, 1280, 520}},
        {"maximised: beside the grid", {0, 0, 1280, 1024}, {0, 30, 569, 1000}, screen, 620, 420, {577, 0, 1197, 420}},
        {"a small screen: no narrower than the least width",
         {0, 0, 800, 600},
         {0, 20, 569, 580},
         {0, 0, 800, 600},
         620,
         420,
         {500, 0, 800, 420}},
        {"taller than the screen", {20, 100, 590, 590}, {24, 130, 580, 575}, screen, 620, 1200, {598, 0, 1218, 1024}},
    };
    for (const Case& c : cases) {
        // 300 is the least width. On the small screen 800 - 577 leaves 223, so the left edge moves
        // back to 500 and the list covers part of the grid.
        EXPECT_EQ(PlaceBesideGrid(c.grid, c.window, c.screen, c.width, c.height, 300), c.placed) << c.what;
    }
}

}  // namespace
}  // namespace velmora
