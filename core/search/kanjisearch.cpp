/*
 * Checks and evaluates the short search text, either two raw bytes or four hex digits, and builds
 * the kanji search's messages from the resulting code.
 */
#include "core/search/kanjisearch.h"

#include "core/codes/cp932.h"
#include "core/codes/hostcode.h"
#include "res/strings.h"

namespace velmora {

bool IsValidSearchText(std::string_view text) {
    if (text.size() == 2) return true;
    return text.size() == 4 && HexToInt(text) >= 0;
}

int SearchValue(std::string_view text) {
    if (text.size() == 4) return HexToInt(text);
    // 88 9F gives 136 * 256 + 159 = 34975, the same as the digits 889F. Without the casts, bytes
    // from 80 up would be negative where char is signed.
    if (text.size() == 2) return static_cast<std::uint8_t>(text[0]) * 256 + static_cast<std::uint8_t>(text[1]);
    return 0;
}

bool IsSearchedValue(int value) {
    // Compared unsigned: a bad text (-1) is the largest value of all.
    const auto v = static_cast<unsigned>(value);
    // FCFA is the last code accepted.
    return v != 0 && v < 0xFCFB;
}

std::string SearchKey(int value) {
    return PcCodeString(static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF));
}

Message KanjiFoundMessage(int value, int hostCode) {
    return Message(
        IDS_KANJI_FOUND,
        {Cp932ToUtf8Lenient(SearchKey(value)), static_cast<long long>(value), static_cast<long long>(hostCode)},
        MsgIcon::Information);
}

Message KanjiNotFoundMessage(const std::string& text) { return Message(IDS_KANJI_NOT_FOUND, {text}); }

}  // namespace velmora
