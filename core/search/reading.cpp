/*
 * Supplies the default lookup of readings by PC code and builds the message that lists a cell's
 * readings.
 */
#include "core/search/reading.h"

#include "core/codes/cp932.h"
#include "core/table/cellcontent.h"
#include "res/strings.h"

namespace velmora {

void ReverseConverter::ReadingsOfPcCode(int pcCode, std::vector<std::string_view>& out) {
    // Kept in a member because the views in `out` point into these strings after the return; the
    // next call replaces them.
    m_held = ReverseConvert(PcCodeString(static_cast<std::uint8_t>(pcCode >> 8), static_cast<std::uint8_t>(pcCode)));
    out.assign(m_held.begin(), m_held.end());
}

std::optional<Message> ReadingMessage(int index, const HostCodeTable& table, ReverseConverter& converter) {
    const CellContent content = DescribeCell(table, index);
    // Tested before the converter is asked, so a refused cell never causes a dictionary to be
    // loaded.
    if (!CellHasReadings(content)) return std::nullopt;
    const std::string& cell = content.sjis;

    std::string readings;
    std::size_t bytes = 0;  // the length of `readings` in Shift-JIS
    for (const std::string& reading : converter.ReverseConvert(cell)) {
        const std::string piece = "「" + reading + "」";
        readings += piece;
        const auto sjis = Utf8ToCp932(piece);
        bytes += sjis ? sjis->size() : piece.size();
        // Tested after appending: with one-kana readings each piece is 6 bytes, so 42 make 252 and
        // the 43rd, reaching 258, is still shown.
        if (bytes > kMaxReadingBytes) break;
    }
    return Message(IDS_READING, {Cp932ToUtf8Lenient(cell), static_cast<long long>(content.ShownHostCode()), readings},
                   MsgIcon::Information);
}

}  // namespace velmora
