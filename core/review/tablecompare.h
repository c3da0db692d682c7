#pragma once

// The differences of a comparison (core/table/comparison.h) as the window's
// list, its counts and --diff show them.

#include "core/table/comparison.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace velmora {

// The kind as the command line writes it: "same", "changed", "added", "removed".
const char* DiffKindName(DiffKind kind);

// The kind as the window and the page name it: "変更", "追加", "削除" (empty for Same).
std::string DiffKindText(DiffKind kind);

// "変更 3件": a kind and how many cells of it `comparison` found.
std::string DiffCountText(const TableComparison& comparison, DiffKind kind);

// "（ﾕｰｻﾞｰ定義域 2件）": how many of them lie in the user-defined area.
std::string UserDefinedCountText(const TableComparison& comparison);

// A cell that differs, as the list of differences and the command line show it.
struct DiffRow {
    int index = -1;  // the grid cell; -1 for a host code beyond the grid
    int hostCode = 0;
    DiffKind kind = DiffKind::Same;
    bool userDefined = false;  // in the host's user-defined area
    std::string host;          // 4 hex digits
    std::string pc;            // the table's PC code, 4 hex digits (FCFC where the file holds none)
    std::string text;          // its character (UTF-8; empty where the dump writes none)
    std::string refPc;         // the same of the reference
    std::string refText;
};

// The cells that differ, in host code order, each side described as DescribeCell does.
std::vector<DiffRow> DiffRows(const HostCodeTable& table, const HostCodeTable& reference,
                              const TableComparison& comparison);

// One line per differing cell, in host code order:
// HOST<TAB>KIND<TAB>PC<TAB>CHAR<TAB>REFPC<TAB>REFCHAR, the fields written as
// the dump writes them (the 4140 cell as 4040, PC codes as 4 hex digits, the
// characters escaped) and KIND as DiffKindName gives it.
std::string DiffLines(const HostCodeTable& table, const HostCodeTable& reference, const TableComparison& comparison);

}  // namespace velmora
