#include "core/tabledump.h"

#include "core/cp932.h"
#include "core/textescape.h"

#include <cstdio>

namespace velmora {

std::string DumpTable(const HostCodeTable& table) {
    std::string out;
    if (!table.HasTable()) return out;
    const int cells = table.DispTableSize() / 2;
    out.reserve(static_cast<std::size_t>(cells) * 16);
    for (int i = 0; i < cells; ++i) {
        const std::uint8_t b0 = table.LeadByte(i);
        const std::uint8_t b1 = table.TrailByte(i);
        char head[16];
        std::snprintf(head, sizeof head, "%04X\t%02X%02X\t", ShownHostCode(IndexToHostCode(i)), b0, b1);
        out += head;
        if (IsPcCodeDefined(b0, b1)) out += EscapeField(Cp932ToUtf8(table.CellString(i)).value_or(""));
        out += '\n';
    }
    return out;
}

}  // namespace velmora
