/*
 * Builds the description of one table cell in stages: a cell the table lacks keeps the defaults,
 * an undefined one gains its codes and kind, and a defined one also gets its label and text. The
 * two-byte string stored on the way later decides whether the cell is printed.
 */
#include "core/cellcontent.h"

#include "core/cp932.h"
#include "core/tablegeometry.h"
#include "res/strings.h"

namespace velmora {

bool IsStringDefined(int hostCode, const std::string& text) {
    if (hostCode < kFirstHostCode || hostCode > kLastHostCode || text.size() != 2) return false;
    return IsPcCodeDefined(static_cast<std::uint8_t>(text[0]), static_cast<std::uint8_t>(text[1]));
}

// Absent and undefined cells never get a string, so the two-byte length test turns them down.
bool CellContent::IsPrintedOnPaper() const { return IsStringDefined(hostCode, sjis); }

CellContent DescribeCell(const HostCodeTable& table, int index, const TableComparison* comparison) {
    CellContent c;
    const int host = IndexToHostCode(index);
    if (host == 0 || !table.HasCell(index)) return c;
    c.hostCode = host;
    c.lead = table.LeadByte(index);
    c.trail = table.TrailByte(index);
    c.userDefined = IsUserDefinedHostCode(host);
    // Set before the undefined cells return, so they carry their difference too.
    if (comparison) c.diff = comparison->Kind(index);
    if (!table.IsCellDefined(index)) {
        c.kind = CellKind::Undefined;
        return c;
    }
    c.kind = host == kFirstHostCode ? CellKind::Space : CellKind::Character;
    if (c.kind == CellKind::Space) {
        c.spaceMark = LoadString(IDS_SPACE_MARK);
        c.spaceName = LoadString(IDS_SPACE_NAME);
    }
    c.pcLabel = PcCodeLabel(c.lead, c.trail);
    c.sjis = PcCodeString(c.lead, c.trail);
    if (!c.sjis.empty()) c.text = Cp932ToUtf8(c.sjis).value_or("");
    return c;
}

}  // namespace velmora
