/*
 * Turns a finished comparison into the labels, counts, rows and lines shown to the user. DiffRows
 * walks the differing host codes and describes each in both tables, and DiffLines writes those
 * rows as tab-separated text. The comparison must have been made from the same two tables, because
 * the kinds come from it while the PC codes and characters are read from the tables.
 */
#include "core/review/tablecompare.h"

#include "core/codes/textescape.h"
#include "core/system/message.h"
#include "core/table/cellcontent.h"
#include "res/strings.h"

#include <algorithm>

namespace velmora {

const char* DiffKindName(DiffKind kind) {
    switch (kind) {
        case DiffKind::Changed: return "changed";
        case DiffKind::Added: return "added";
        case DiffKind::Removed: return "removed";
        // Same shares the fallback below the switch, so the function returns a name for any value.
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
    // Meant for the kinds that differ: DiffKindText is empty for Same, which would leave the count
    // without its word.
    return FormatText(LoadString(IDS_DIFF_COUNT), {DiffKindText(kind), static_cast<long long>(comparison.Count(kind))});
}

std::string UserDefinedCountText(const TableComparison& comparison) {
    return FormatText(LoadString(IDS_DIFF_USER_DEFINED_COUNT), {static_cast<long long>(comparison.UserDefinedCount())});
}

std::vector<DiffRow> DiffRows(const HostCodeTable& table, const HostCodeTable& reference,
                              const TableComparison& comparison) {
    std::vector<DiffRow> rows;
    rows.reserve(comparison.Differences().size());
    for (const int code : comparison.Differences()) {
        const CellContent cell = DescribeHostCode(table, code, &comparison);
        const CellContent ref = DescribeHostCode(reference, code);
        // Filled by position, so the order must follow the members of DiffRow. The last five are
        // all strings, and swapping two of them would still compile.
        rows.push_back({GridCellOfFileHostCode(code), code, comparison.KindOfHostCode(code),
                        IsUserDefinedHostCode(code), HostCodeText(code), PcCodeText(cell), cell.text, PcCodeText(ref),
                        ref.text});
    }
    return rows;
}

std::string DiffLines(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison) {
    std::string out;
    for (const DiffRow& row : DiffRows(table, reference, comparison)) {
        out += row.host;
        out += '\t';
        out += DiffKindName(row.kind);
        out += '\t';
        out += row.pc;
        out += '\t';
        // The two character fields are escaped; the host code, kind and PC codes are plain hex
        // digits or fixed words and go in as they are.
        AppendEscapedField(out, row.text);
        out += '\t';
        out += row.refPc;
        out += '\t';
        AppendEscapedField(out, row.refText);
        out += '\n';
    }
    return out;
}

}  // namespace velmora
