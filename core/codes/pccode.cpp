/*
 * Reads the PC code meant for a cell and refuses one the cell may not hold. Both parsers take hex
 * through FourHexDigits and pass the code through PcCodeProblem before returning it, so a caller
 * gets either a usable result or the message to show.
 */
#include "core/codes/pccode.h"

#include "core/codes/cp932.h"
#include "core/codes/hexdigits.h"
#include "core/codes/hostcode.h"
#include "res/strings.h"

#include <string>

namespace velmora {
namespace {

std::optional<int> FourHexDigits(std::string_view text) {
    // ParseHexDigits alone would take 1 to 8 digits; exactly four keep the value within 0..0xFFFF.
    if (text.size() != 4) return std::nullopt;
    const long value = ParseHexDigits(text);
    if (value < 0) return std::nullopt;
    return static_cast<int>(value);
}

Message Refused(int pc, int reason) {
    Message m(IDS_PC_CODE_BAD, {HostCodeText(pc)});
    m.detail = LoadString(reason);
    return m;
}

}  // namespace

std::optional<Message> PcCodeProblem(int pc) {
    if (pc == kUndefinedPcCode) return std::nullopt;
    const auto lead = static_cast<unsigned char>(pc >> 8), trail = static_cast<unsigned char>(pc);
    // The full test comes first, so the lines after it only find which part failed: 0x2041 has a
    // bad lead byte 20, 0x8130 a bad trail byte 30.
    if (IsCp932DoubleByteCode(lead, trail)) return std::nullopt;
    if (!IsCp932LeadByte(lead)) return Refused(pc, IDS_PC_LEAD_BAD);
    if (!IsCp932TrailByte(trail)) return Refused(pc, IDS_PC_TRAIL_BAD);
    return Refused(pc, IDS_PC_UNASSIGNED);
}

std::variant<int, Message> ParsePcCodeEntry(std::string_view text) {
    if (const auto pc = FourHexDigits(text)) {
        if (auto problem = PcCodeProblem(*pc)) return *problem;
        return *pc;
    }
    const auto ch = DecodeUtf8Char(text);
    // The first character must fill the whole text, so an empty text or two characters are
    // refused.
    if (!ch || ch->length != text.size()) return Message(IDS_CELL_ENTRY_BAD);
    const auto sjis = Utf8ToCp932(text);
    // "A" converts to one byte and stops here.
    if (!sjis || sjis->size() != 2) return Message(IDS_CHAR_NOT_DOUBLE_BYTE, {std::string(text)});
    const int pc = static_cast<std::uint8_t>((*sjis)[0]) << 8 | static_cast<std::uint8_t>((*sjis)[1]);
    if (auto problem = PcCodeProblem(pc)) return *problem;
    return pc;
}

std::variant<CellAssignment, Message> ParseCellAssignment(std::string_view text) {
    const auto equals = text.find('=');
    if (equals == std::string_view::npos) return Message(IDS_ASSIGNMENT_BAD, {std::string(text)});
    const auto host = FourHexDigits(text.substr(0, equals));
    const auto pc = FourHexDigits(text.substr(equals + 1));
    if (!host || !pc) return Message(IDS_ASSIGNMENT_BAD, {std::string(text)});
    if (!IsFileHostCode(*host)) return Message(IDS_HOST_CODE_NOT_IN_LAYOUT, {HostCodeText(*host)});
    if (auto problem = PcCodeProblem(*pc)) return *problem;
    return CellAssignment{*host, *pc};
}

}  // namespace velmora
