/*
 * Parses a cell's new PC code, alone or assigned to a host code, and checks that the code names a
 * character. Both parsers return either the value or a Message giving the reason for refusal. Both
 * also pass the code through PcCodeProblem, so the same rules hold for either form.
 */
#include "core/pccode.h"

#include "core/cp932.h"
#include "core/hostcode.h"
#include "core/kanjisearch.h"
#include "res/strings.h"

#include <string>

namespace velmora {
namespace {

// The gap from 0xA0 to 0xDF holds the single-byte katakana of Shift-JIS, which start no pair.
constexpr bool IsLeadByte(int b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
constexpr bool IsTrailByte(int b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

std::optional<int> FourHexDigits(std::string_view text) {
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
    // Let through before the byte tests, so a cell can be given the undefined code whatever its
    // bytes are.
    if (pc == kUndefinedPcCode) return std::nullopt;
    const int lead = pc >> 8 & 0xFF, trail = pc & 0xFF;
    if (!IsLeadByte(lead)) return Refused(pc, IDS_PC_LEAD_BAD);
    if (!IsTrailByte(trail)) return Refused(pc, IDS_PC_TRAIL_BAD);
    const char bytes[2] = {static_cast<char>(lead), static_cast<char>(trail)};
    // A pair with both bytes in range can still have no character assigned to it.
    if (!Cp932ToUtf8({bytes, 2})) return Refused(pc, IDS_PC_UNASSIGNED);
    return std::nullopt;
}

std::variant<int, Message> ParsePcCodeEntry(std::string_view text) {
    // Four hex digits are taken as a code first, and a refused code is not tried again as a
    // character.
    if (const auto pc = FourHexDigits(text)) {
        if (auto problem = PcCodeProblem(*pc)) return *problem;
        return *pc;
    }
    const auto ch = DecodeUtf8Char(text);
    // The one decoded character must span the whole text, so "AB" is refused here.
    if (!ch || ch->length != text.size()) return Message(IDS_CELL_ENTRY_BAD);
    const auto sjis = Utf8ToCp932(text);
    // A lone "A" gets this far, but converts to one byte.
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
    // "4141=8140" splits into two runs of four digits. A space beside the sign makes a part five
    // long and is refused.
    if (!host || !pc) return Message(IDS_ASSIGNMENT_BAD, {std::string(text)});
    if (!IsFileHostCode(*host)) return Message(IDS_HOST_CODE_NOT_IN_LAYOUT, {HostCodeText(*host)});
    if (auto problem = PcCodeProblem(*pc)) return *problem;
    return CellAssignment{*host, *pc};
}

}  // namespace velmora
