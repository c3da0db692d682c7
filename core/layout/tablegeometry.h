#pragma once

// Where things are drawn: the rows and cells of the on-screen grid (pixels,
// relative to a row's rectangle) and of the printed page (page units, 1 =
// 1 mm of an A4 sheet). Plain arithmetic, shared by the grid, the balloon
// and the printer, and tested without any window.

#include "core/codes/hostcode.h"

#include <string>

namespace velmora {

// A rectangle with exclusive right and bottom edges.
struct Rect {
    int left = 0, top = 0, right = 0, bottom = 0;

    int width() const { return right - left; }
    int height() const { return bottom - top; }
    Rect Moved(int dx, int dy) const { return {left + dx, top + dy, right + dx, bottom + dy}; }
    Rect Inset(int l, int t, int r, int b) const { return {left + l, top + t, right - r, bottom - b}; }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// Rows per printed page: the page marker of the grid counts them, the page holds them.
inline constexpr int kRowsPerPage = 12;

// The on-screen grid: a 43-pixel row header and 8 cells of 64 x 64 pixels per row.
struct GridGeometry {
    static constexpr int kRowHeight = 64;
    static constexpr int kHeaderWidth = 43;
    static constexpr int kCellWidth = 64;
    static constexpr int kWidth = kHeaderWidth + kCellsPerRow * kCellWidth;  // 555

    // `item`: a row's rectangle, 64 pixels high.
    explicit GridGeometry(Rect item) : row(item) {}

    // Column 1..8 of cell k = 0..7.
    Rect Header() const { return {row.left, row.top, row.left + kHeaderWidth, row.bottom}; }
    Rect Cell(int k) const {
        const int x = row.left + kHeaderWidth + kCellWidth * k;
        return {x, row.top, x + kCellWidth, row.bottom};
    }
    int VerticalLineX(int i) const { return row.left + kHeaderWidth + kCellWidth * i; }  // i = 0..8
    int HorizontalLineY() const { return row.bottom - 1; }
    // The 1-pixel frame of the current cell in column `column` (1..8).
    Rect Frame(int column) const { return Cell(column - 1).Inset(2, 1, 1, 2); }
    // The part of a cell that frame repaints leave alone.
    Rect Inner(int k) const { return Cell(k).Inset(3, 2, 2, 3); }

    // Cell contents, k = 0..7.
    Rect CellArea(int k) const { return Cell(k).Inset(1, 1, 1, 1); }
    Rect CodeLabel(int k) const { return Cell(k).Inset(1, 2, 1, 1); }
    Rect SpaceMark(int k) const { return Cell(k).Inset(1, 26, 1, 1); }  // "(4040)"
    Rect SpaceName(int k) const { return Cell(k).Inset(1, 40, 1, 1); }  // "空白"
    Rect Character(int k) const { return CellArea(k).Inset(4, 4, 4, 4).Moved(0, 6); }
    // While comparing, a marked cell's area is tinted and gets a corner
    // triangle with legs this long, clear of the code label and the character.
    static constexpr int kDiffMarkSide = 14;

    // Column 1..8 for a point `x` pixels right of the row's left edge: the
    // header and the first cell give 1, each further 64 pixels one more.
    static int ColumnFromX(int x);

    Rect row;
};

// A row's label: its host code as HostCodeText (core/codes/hostcode.h) gives it.
inline std::string RowLabel(int hostCode) { return HostCodeText(hostCode); }

// "P:3" for the row that starts a printed page, else empty.
std::string PageMarker(int row);

// "%4X" of a PC code: "8140", " 1A3", "   0".
std::string PcCodeLabel(std::uint8_t b0, std::uint8_t b1);

// The printed page: an A4 sheet of 210 x 297 units, 12 rows of 8 cells of 22
// units under a header band, with a 16-unit row label column.
struct PageGeometry {
    static constexpr int kPageWidth = 210;
    static constexpr int kPageHeight = 297;
    static constexpr int kLeft = 9;
    static constexpr int kTop = 6;
    static constexpr int kRight = kPageWidth - kLeft;  // 201
    static constexpr int kGridTop = kTop + 23;         // 29
    static constexpr int kLabelWidth = 16;
    static constexpr int kCell = 22;
    static constexpr int kRows = kRowsPerPage;
    static constexpr int kCellsPerPage = kRows * kCellsPerRow;    // 96
    static constexpr int kGridBottom = kGridTop + kRows * kCell;  // 293

    static constexpr int PageCount(int dispTableBytes) { return (RowCount(dispTableBytes) + kRows - 1) / kRows; }
    static constexpr int FirstIndex(int page) { return (page - 1) * kCellsPerPage; }  // page from 1

    static Rect Header() { return {kLeft, kTop, kRight, kGridTop}; }
    static int HorizontalLineY(int n) { return kGridTop + kCell * n; }                                  // n = 0..12
    static int VerticalLineX(int n) { return n == 0 ? kLeft : kLeft + kLabelWidth + kCell * (n - 1); }  // n = 0..9
    static Rect RowLabel(int k) {
        return {kLeft, kGridTop + kCell * k, kLeft + kLabelWidth, kGridTop + kCell * (k + 1)};
    }
    static Rect Cell(int k, int j) {
        const int x = kLeft + kLabelWidth + kCell * j;
        const int y = kGridTop + kCell * k;
        return {x, y, x + kCell, y + kCell};
    }
    static Rect CodeLabel(int k, int j) { return Cell(k, j).Moved(0, 1); }
    static Rect SpaceMark(int k, int j) { return CodeLabel(k, j).Inset(0, 8, 0, 0); }
    static Rect SpaceName(int k, int j) { return CodeLabel(k, j).Inset(0, 12, 0, 0); }
    static Rect Character(int k, int j) { return Cell(k, j).Moved(0, 2); }
    static constexpr int kCharacterHeight = 17;
    // While comparing: the legs of a marked cell's corner triangle, which
    // clears the code label and the character; the header line above the line
    // that names the reference and holds the legend of the marks.
    static constexpr int kDiffMarkSide = 4;
    static Rect HeaderWithLegend() { return {kLeft, kTop, kRight, kTop + 12}; }
    static Rect Legend() { return {kLeft, kTop + 12, kRight, kGridTop - 1}; }
};

// The balloon that shows a cell's character enlarged: a rounded body holding a
// W x W text box, with a pointer whose tip is the window's top-left corner.
struct BalloonGeometry {
    static constexpr int kOffset = 10;  // from the cell's corner to the pointer's tip
    static constexpr int kCornerDiameter = 14;

    // The largest text box a window can hold (Qt's widget size limit less the frame).
    static constexpr int kMaxTextWidth = 16777215 - 30;

    explicit BalloonGeometry(int textWidth)
        : w(textWidth < 1               ? 1
            : textWidth > kMaxTextWidth ? kMaxTextWidth
                                        : textWidth) {}

    int Width() const { return w + 30; }
    int Height() const { return w + 16; }
    Rect Body() const { return {20, 6, Width(), Height()}; }
    Rect TextBox() const { return {20, 6, w + 20, w + 6}; }
    // The pointer: (0, 0), (20, 15), (20, 30).
    static constexpr int kPointer[3][2] = {{0, 0}, {20, 15}, {20, 30}};

    // The window's top-left corner when it is asked for at (x, y), in screen
    // coordinates: pulled back only where the window would pass the desktop's
    // bottom or right edge (strictly), never at the top or left.
    struct Point {
        int x, y;
        friend bool operator==(const Point&, const Point&) = default;
    };
    Point Place(int x, int y, const Rect& desktop) const;

    int w;
};

// Where a list beside the grid goes (screen coordinates, exclusive edges),
// so that the grid's current cell stays in sight while the list moves it: the
// list of `width` x `height` (its frame included) goes right of the window,
// else left of it, where `screen` has room; a window whose grid does not fill
// it (maximised) counts from the grid's edge. Where neither side has room the
// list goes to the roomier side, narrowed to the room there but not below
// `minWidth`. Its top is the window's, and it stays on the screen.
Rect PlaceBesideGrid(const Rect& grid, const Rect& window, const Rect& screen, int width, int height, int minWidth);

}  // namespace velmora
