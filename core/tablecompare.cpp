/*
 * Compares a host code table with a reference table, code by code, and turns the result into rows,
 * counts and tab-separated lines. The constructor does all the classifying once and stores a kind
 * for each ordinal, a count for each kind and the list of differing codes; the later calls only
 * read these. DiffRows walks that list and looks up the cells of both tables again, so it needs
 * the same two tables the comparison was built from. DiffLines prints those rows.
 */
#include "core/tablecompare.h"

#include "core/cellcontent.h"
#include "core/message.h"
#include "core/textescape.h"
#include "res/strings.h"

#include <algorithm>

namespace velmora {

// Fixed words, not taken from the string resources as in DiffKindText, so the lines DiffLines
// prints do not depend on them.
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
    // Without a table on either side the comparison is still active but holds no kinds, so it
    // lists no differences and every code reads as Same.
    if (!table.HasTable() || !reference.HasTable()) return;
    // A host code one side's file does not hold counts as undefined there.
    const auto pcOf = [](const HostCodeTable& t, int code, std::uint8_t& b0, std::uint8_t& b1) {
        const bool held = t.HasFileHostCode(code);
        b0 = held ? t.FileLeadByte(code) : kFillerCode[0];
        b1 = held ? t.FileTrailByte(code) : kFillerCode[1];
    };
    // The larger count is used so that codes only the longer file holds are visited too. With 100
    // codes on one side and 120 on the other, ordinals 100 to 119 compare the longer file's bytes
    // with the filler code.
    const int codes = std::max(table.FileHostCodeCount(), reference.FileHostCodeCount());
    m_kinds.resize(static_cast<std::size_t>(codes));
    for (int ordinal = 0; ordinal < codes; ++ordinal) {
        const int code = FileHostCodeAt(ordinal);
        std::uint8_t pc0, pc1, ref0, ref1;
        pcOf(table, code, pc0, pc1);
        pcOf(reference, code, ref0, ref1);
        const DiffKind kind = ClassifyCell(pc0, pc1, ref0, ref1);
        m_kinds[static_cast<std::size_t>(ordinal)] = kind;
        // Same is counted as well, so the counts of the kinds add up to the number of codes
        // compared.
        ++m_counts[static_cast<std::size_t>(kind)];
        if (kind == DiffKind::Same) continue;
        m_differences.push_back(code);
        if (IsUserDefinedHostCode(code)) ++m_userDefined;
    }
}

DiffKind TableComparison::KindOfHostCode(int code) const {
    const int ordinal = FileOrdinalOfHostCode(code);
    // A code with no file ordinal, or one past the longer of the two files, counts as Same.
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < m_kinds.size() ? m_kinds[ordinal] : DiffKind::Same;
}

std::vector<DiffRow> DiffRows(const HostCodeTable& table, const HostCodeTable& reference,
                              const TableComparison& comparison) {
    std::vector<DiffRow> rows;
    rows.reserve(comparison.Differences().size());
    for (const int code : comparison.Differences()) {
        // Only the table's own cell is described with the comparison; the reference cell is
        // described on its own.
        const CellContent cell = DescribeHostCode(table, code, &comparison);
        const CellContent ref = DescribeHostCode(reference, code);
        rows.push_back({GridCellOfFileHostCode(code), code, comparison.KindOfHostCode(code),
                        IsUserDefinedHostCode(code), HostCodeText(code), PcCodeText(cell), cell.text, PcCodeText(ref),
                        ref.text});
    }
    return rows;
}

std::string DiffLines(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison) {
    std::string out;
    for (const DiffRow& row : DiffRows(table, reference, comparison)) {
        // Only the two character texts are escaped, since a tab or line break in them would split
        // the line's six fields.
        out += row.host + '\t' + DiffKindName(row.kind) + '\t' + row.pc + '\t' + EscapeField(row.text) + '\t' +
               row.refPc + '\t' + EscapeField(row.refText) + '\n';
    }
    return out;
}

}  // namespace velmora
