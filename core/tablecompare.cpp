#include "core/tablecompare.h"

#include "core/cellcontent.h"
#include "core/message.h"
#include "core/textescape.h"
#include "res/strings.h"

#include <algorithm>
#include <cstdio>

namespace velmora {

const char* DiffKindName(DiffKind kind) {
    switch (kind) {
        case DiffKind::Changed: return "changed";
        case DiffKind::Added: return "added";
        case DiffKind::Removed: return "removed";
        case DiffKind::Same: break;
    }
    return "same";
}

std::string DiffKindText(DiffKind kind) {
    switch (kind) {
        case DiffKind::Changed: return LoadString(IDS_DIFF_CHANGED);
        case DiffKind::Added: return LoadString(IDS_DIFF_ADDED);
        case DiffKind::Removed: return LoadString(IDS_DIFF_REMOVED);
        case DiffKind::Same: break;
    }
    return {};
}

std::string DiffCountText(const TableComparison& comparison, DiffKind kind) {
    return FormatText(LoadString(IDS_DIFF_COUNT), {DiffKindText(kind), static_cast<long long>(comparison.Count(kind))});
}

std::string UserDefinedCountText(const TableComparison& comparison) {
    return FormatText(LoadString(IDS_DIFF_USER_DEFINED_COUNT), {static_cast<long long>(comparison.UserDefinedCount())});
}

TableComparison::TableComparison(const HostCodeTable& table, const HostCodeTable& reference, std::string referenceName)
    : m_active(true), m_referenceName(std::move(referenceName)) {
    if (!table.HasTable() || !reference.HasTable()) return;
    const int cells = std::min(table.DispTableSize(), reference.DispTableSize()) / 2;
    m_kinds.resize(static_cast<std::size_t>(cells));
    for (int i = 0; i < cells; ++i) {
        const DiffKind kind =
            ClassifyCell(table.LeadByte(i), table.TrailByte(i), reference.LeadByte(i), reference.TrailByte(i));
        m_kinds[static_cast<std::size_t>(i)] = kind;
        ++m_counts[static_cast<std::size_t>(kind)];
        if (kind == DiffKind::Same) continue;
        m_differences.push_back(i);
        if (IsUserDefinedHostCode(IndexToHostCode(i))) ++m_userDefined;
    }
}

std::vector<DiffRow> DiffRows(const HostCodeTable& table, const HostCodeTable& reference,
                              const TableComparison& comparison) {
    std::vector<DiffRow> rows;
    rows.reserve(comparison.Differences().size());
    const auto hex = [](int value) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", value & 0xFFFF);
        return std::string(buf);
    };
    for (const int index : comparison.Differences()) {
        const CellContent cell = DescribeCell(table, index, &comparison);
        const CellContent ref = DescribeCell(reference, index);
        rows.push_back({index, cell.diff, cell.userDefined, hex(cell.ShownHostCode()), hex(cell.lead << 8 | cell.trail),
                        cell.text, hex(ref.lead << 8 | ref.trail), ref.text});
    }
    return rows;
}

std::string DiffLines(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison) {
    std::string out;
    for (const DiffRow& row : DiffRows(table, reference, comparison)) {
        out += row.host + '\t' + DiffKindName(row.kind) + '\t' + row.pc + '\t' + EscapeField(row.text) + '\t' +
               row.refPc + '\t' + EscapeField(row.refText) + '\n';
    }
    return out;
}

}  // namespace velmora
