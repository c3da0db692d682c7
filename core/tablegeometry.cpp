#include "core/tablegeometry.h"

#include <cstdio>

namespace velmora {

int GridGeometry::ColumnFromX(int x) {
    int column = 1;
    for (int edge = kHeaderWidth + kCellWidth; column < kCellsPerRow && x >= edge; edge += kCellWidth) ++column;
    return column;
}

std::string RowLabel(int hostCode) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(hostCode) & 0xFFFF);
    return buf;
}

std::string PageMarker(int row) {
    if (row < 0 || row % GridGeometry::kRowsPerPage != 0) return {};
    return "P:" + std::to_string(row / GridGeometry::kRowsPerPage + 1);
}

std::string PcCodeLabel(std::uint8_t b0, std::uint8_t b1) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "%4X", static_cast<unsigned>(b0 << 8 | b1));
    return buf;
}

}  // namespace velmora
