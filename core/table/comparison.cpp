/*
 * Classifies the host codes of two tables once, in the constructor, and keeps the kinds by file
 * order together with the counts and the list of differing codes. Later questions are answered
 * from these results, so a change to either table afterwards does not show here.
 */
#include "core/table/comparison.h"

#include <algorithm>

namespace velmora {

TableComparison::TableComparison(const HostCodeTable& table, const HostCodeTable& reference, std::string referenceName)
    : m_active(true), m_referenceName(std::move(referenceName)) {
    // The comparison stays active but m_kinds is empty, so KindOfHostCode answers Same for every
    // code and the counts stay zero.
    if (!table.HasTable() || !reference.HasTable()) return;
    // A host code one side's file does not hold counts as undefined there.
    const auto pcOf = [](const HostCodeTable& t, int code, std::uint8_t& b0, std::uint8_t& b1) {
        const bool held = t.HasFileHostCode(code);
        b0 = held ? t.FileLeadByte(code) : kFillerCode[0];
        b1 = held ? t.FileTrailByte(code) : kFillerCode[1];
    };
    // The longer file sets the range: with 100 codes against 120, the last 20 can only be Removed
    // or Same.
    const int codes = std::max(table.FileHostCodeCount(), reference.FileHostCodeCount());
    m_kinds.resize(static_cast<std::size_t>(codes));
    for (int ordinal = 0; ordinal < codes; ++ordinal) {
        const int code = FileHostCodeAt(ordinal);
        std::uint8_t pc0, pc1, ref0, ref1;
        pcOf(table, code, pc0, pc1);
        pcOf(reference, code, ref0, ref1);
        const DiffKind kind = ClassifyCell(pc0, pc1, ref0, ref1);
        m_kinds[static_cast<std::size_t>(ordinal)] = kind;
        ++m_counts[static_cast<std::size_t>(kind)];
        if (kind == DiffKind::Same) continue;
        m_differences.push_back(code);
        if (IsUserDefinedHostCode(code)) ++m_userDefined;
    }
}

DiffKind TableComparison::KindOfHostCode(int code) const {
    const int ordinal = FileOrdinalOfHostCode(code);
    return ordinal >= 0 && static_cast<std::size_t>(ordinal) < m_kinds.size() ? m_kinds[ordinal] : DiffKind::Same;
}

}  // namespace velmora
