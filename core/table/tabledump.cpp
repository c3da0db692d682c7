#include "core/table/tabledump.h"

#include "core/codes/textescape.h"
#include "core/table/cellcontent.h"

#include <cstdio>

namespace velmora {

std::string DumpLine(const CellContent& cell) {
    char head[16];
    std::snprintf(head, sizeof head, "%04X\t%02X%02X\t", cell.ShownHostCode(), cell.lead, cell.trail);
    return head + EscapeField(cell.text) + '\n';
}

std::string CellCopyText(const CellContent& cell, CopyForm form) {
    if (cell.kind == CellKind::Outside) return {};
    switch (form) {
        case CopyForm::Character: return cell.IsDefined() ? cell.text : std::string();
        case CopyForm::HostCode: return HostCodeText(cell.ShownHostCode());
        case CopyForm::PcCode: return PcCodeText(cell);
        case CopyForm::Unicode: {
            if (!cell.IsDefined()) return {};
            std::string text;
            for (const std::string& point : CodePointTexts(cell.text)) text += (text.empty() ? "" : " ") + point;
            return text;
        }
        case CopyForm::DumpLine: return DumpLine(cell);
    }
    return {};
}

std::string DumpTable(const HostCodeTable& table) {
    std::string out;
    if (!table.HasTable()) return out;
    const int cells = table.DispTableSize() / 2;
    out.reserve(static_cast<std::size_t>(cells) * 16);
    for (int i = 0; i < cells; ++i) out += DumpLine(DescribeCell(table, i));
    return out;
}

std::string DumpFileHostCodes(const HostCodeTable& table) {
    std::string out;
    if (!table.HasTable()) return out;
    out.reserve(static_cast<std::size_t>(kFileHostCodeCount) * 16);
    for (int i = 0; i < kFileHostCodeCount; ++i) out += DumpLine(DescribeHostCode(table, FileHostCodeAt(i)));
    return out;
}

}  // namespace velmora
