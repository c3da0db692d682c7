/*
 * Writes table cells as lines of three tab-separated fields. DumpLine and CellCopyText start from
 * a CellContent that is already described, while the two whole-table dumps take the bytes straight
 * from the HostCodeTable and decode them here. Both ways share AppendCodes for the first two
 * fields and must give the same line for the same cell, so a change to one belongs in the other.
 */
#include "core/table/tabledump.h"

#include "core/codes/cp932.h"
#include "core/codes/hexdigits.h"
#include "core/codes/textescape.h"
#include "core/table/cellcontent.h"

namespace velmora {
namespace {

// A line's host code and PC code with their tabs.
void AppendCodes(std::string& out, int shownHostCode, std::uint8_t lead, std::uint8_t trail) {
    // Digits fill 0 to 3 and 5 to 8, tabs 4 and 9; with no room for a terminating zero, the append
    // goes by length.
    char head[10];
    WriteUpperHex(head, static_cast<unsigned>(shownHostCode), 4);
    head[4] = '\t';
    WriteUpperHex(head + 5, static_cast<unsigned>(lead << 8 | trail), 4);
    head[9] = '\t';
    out.append(head, sizeof head);
}

// The line of a cell of host code `hostCode` holding `lead` `trail`, as
// DumpLine writes what DescribeCell says of it, without describing the rest.
void AppendCodeLine(std::string& out, int hostCode, std::uint8_t lead, std::uint8_t trail) {
    AppendCodes(out, ShownHostCode(hostCode), lead, trail);
    // An undefined code, an empty string or bytes that do not decode leave the third field empty,
    // but the line keeps both tabs.
    if (IsPcCodeDefined(lead, trail)) {
        const std::string sjis = PcCodeString(lead, trail);
        if (!sjis.empty())
            if (const auto text = Cp932ToUtf8(sjis)) AppendEscapedField(out, *text);
    }
    out += '\n';
}

// The line of grid cell `index`: that of an empty cell where there is none.
void AppendGridCellLine(std::string& out, const HostCodeTable& table, int index) {
    const int host = IndexToHostCode(index);
    if (host == 0 || !table.HasCell(index))
        AppendCodeLine(out, 0, 0, 0);
    else
        AppendCodeLine(out, host, table.LeadByte(index), table.TrailByte(index));
}

}  // namespace

void AppendDumpLine(std::string& out, const CellContent& cell) {
    AppendCodes(out, cell.ShownHostCode(), cell.lead, cell.trail);
    AppendEscapedField(out, cell.text);
    out += '\n';
}

std::string DumpLine(const CellContent& cell) {
    std::string line;
    AppendDumpLine(line, cell);
    return line;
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
            // The text is empty only before the first point, so two points give "U+304B U+309A"
            // with no space at either end.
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
    for (int i = 0; i < cells; ++i) AppendGridCellLine(out, table, i);
    return out;
}

std::string DumpFileHostCodes(const HostCodeTable& table) {
    std::string out;
    if (!table.HasTable()) return out;
    out.reserve(static_cast<std::size_t>(kFileHostCodeCount) * 16);
    // Runs over the full count, not the number the file holds: a smaller file gets empty-cell
    // lines for the rest, so line N is the same host code in every dump.
    for (int i = 0; i < kFileHostCodeCount; ++i) {
        const int code = FileHostCodeAt(i);
        if (!table.HasFileHostCode(code))
            AppendCodeLine(out, 0, 0, 0);
        else if (const int cell = GridCellOfFileHostCode(code); cell >= 0)
            AppendGridCellLine(out, table, cell);
        else
            AppendCodeLine(out, code, table.FileLeadByte(code), table.FileTrailByte(code));
    }
    return out;
}

}  // namespace velmora
