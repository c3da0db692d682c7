#pragma once

// A table compared cell by cell with a reference (the standard mapping or
// another table file), each side classified with the one definedness rule:
// what each cell is against the reference. How the differences are listed
// and written is core/review/tablecompare.h.

#include "core/table/hostcodetable.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

enum class DiffKind : std::uint8_t {
    Same,     // both undefined, or both defined with the same PC code
    Changed,  // both defined, with different PC codes
    Added,    // defined only in the table
    Removed,  // defined only in the reference
};

// The kind of a cell whose PC code is pc0 pc1 in the table and ref0 ref1 in the reference.
constexpr DiffKind ClassifyCell(std::uint8_t pc0, std::uint8_t pc1, std::uint8_t ref0, std::uint8_t ref1) {
    const bool defined = IsPcCodeDefined(pc0, pc1);
    const bool refDefined = IsPcCodeDefined(ref0, ref1);
    if (defined && refDefined) return pc0 == ref0 && pc1 == ref1 ? DiffKind::Same : DiffKind::Changed;
    if (defined) return DiffKind::Added;
    return refDefined ? DiffKind::Removed : DiffKind::Same;
}

class TableComparison {
public:
    // No comparison: inactive, every cell the same.
    TableComparison() = default;

    // `table` compared with `reference`, named `referenceName` where the
    // comparison is shown. A side without a table has no cells to compare:
    // then every cell is the same.
    TableComparison(const HostCodeTable& table, const HostCodeTable& reference, std::string referenceName);

    bool IsActive() const { return m_active; }
    const std::string& ReferenceName() const { return m_referenceName; }

    // The kind of grid cell `index`; Same for the display fillers, outside
    // the table or without a comparison.
    DiffKind Kind(int index) const { return KindOfHostCode(FileHostCodeOfCell(index)); }
    // The kind of file host code `code` (see core/codes/hostcode.h).
    DiffKind KindOfHostCode(int code) const;
    // The host codes of the file that differ, in host code order (every host
    // code of the file, the grid's and those beyond it).
    const std::vector<int>& Differences() const { return m_differences; }
    int Count(DiffKind kind) const { return m_counts[static_cast<std::size_t>(kind)]; }
    // How many of the cells that differ lie in the host's user-defined area.
    int UserDefinedCount() const { return m_userDefined; }

private:
    bool m_active = false;
    std::string m_referenceName;
    std::vector<DiffKind> m_kinds;  // by file order (FileHostCodeAt)
    std::vector<int> m_differences;
    std::array<int, 4> m_counts{};
    int m_userDefined = 0;
};

}  // namespace velmora
