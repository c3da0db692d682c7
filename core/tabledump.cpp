/*
 * Prints the grid as text, one line for each cell in index order, with the host code, the two PC
 * bytes in hex and the escaped characters; without a table the result is empty.
 */
#include "core/tabledump.h"

#include "core/cellcontent.h"
#include "core/textescape.h"

#include <cstdio>

namespace velmora {

std::string DumpTable(const HostCodeTable& table) {
    std::string out;
    if (!table.HasTable()) return out;
    // A cell takes two bytes of the display table.
    const int cells = table.DispTableSize() / 2;
    out.reserve(static_cast<std::size_t>(cells) * 16);
    for (int i = 0; i < cells; ++i) {
        const CellContent cell = DescribeCell(table, i);
        char head[16];
        std::snprintf(head, sizeof head, "%04X\t%02X%02X\t", cell.ShownHostCode(), cell.lead, cell.trail);
        out += head;
        out += EscapeField(cell.text);
        out += '\n';
    }
    return out;
}

}  // namespace velmora
