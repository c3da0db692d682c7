#pragma once

// The display table as text, one line per cell: HOST<TAB>PC<TAB>CHAR.

#include "core/table/cellcontent.h"
#include "core/table/hostcodetable.h"

#include <string>

namespace velmora {

// One cell's line, ending in '\n'; the fields as DumpTable describes them.
std::string DumpLine(const CellContent& cell);
// The same line put at the end of `out`.
void AppendDumpLine(std::string& out, const CellContent& cell);

// What a copy of a cell puts on the clipboard.
enum class CopyForm {
    Character,  // the cell's text; nothing for an undefined cell
    HostCode,   // HostCodeText of its shown host code
    PcCode,     // PcCodeText
    Unicode,    // U+XXXX of each character, separated by spaces; nothing for an undefined cell
    DumpLine,   // its DumpLine, with the line break
};

// The text of `cell` in `form`; empty for a cell that does not exist.
std::string CellCopyText(const CellContent& cell, CopyForm form);

// HOST: 4 upper-case hex digits (the cell of 0x4140 as 4040); PC: the cell's
// two bytes as 4 hex digits; CHAR: the cell decoded to UTF-8, empty when the
// cell is undefined, starts with a zero byte or does not decode, and escaped
// as EscapeField does so that every cell keeps one line of three fields.
// Empty without a table.
std::string DumpTable(const HostCodeTable& table);

// Every host code of the file (4040, 4141–7FFE, in that order, past the grid
// too) a line, as DumpLine writes a cell: what `git diff` compares of a table.
std::string DumpFileHostCodes(const HostCodeTable& table);

}  // namespace velmora
