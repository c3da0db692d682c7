/*
 * Turns search text into a 16-bit code and scans a table of byte pairs, high byte first, for it.
 * FindKanji takes the code from SearchValue and drops what IsSearchedValue rejects. Index -1
 * therefore means either a code not searched for or one the table lacks, and `value` tells the two
 * apart.
 */
#include "core/kanjisearch.h"

#include "core/cp932.h"
#include "res/strings.h"

namespace velmora {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

bool IsValidSearchText(std::string_view text) {
    if (text.size() == 2) return true;
    return text.size() == 4 && HexToInt(text) >= 0;
}

int HexToInt(std::string_view text) {
    if (text.size() != 4) return 0;
    int value = 0;
    for (char c : text) {
        const int digit = HexDigit(c);
        if (digit < 0) return -1;
        // "8140" runs through 8, 129 and 2068 to 33088, which is 0x8140.
        value = value * 16 + digit;
    }
    return value;
}

int SearchValue(std::string_view text) {
    if (text.size() == 4) return HexToInt(text);
    // The casts keep bytes from 0x80 up positive where char is signed: 0x88 0x9F gives 136 * 256 +
    // 159 = 34975.
    if (text.size() == 2) return static_cast<std::uint8_t>(text[0]) * 256 + static_cast<std::uint8_t>(text[1]);
    return 0;
}

bool IsSearchedValue(int value) {
    // Compared unsigned: a bad text (-1) is the largest value of all.
    const auto v = static_cast<unsigned>(value);
    return v != 0 && v < 0xFCFB;
}

KanjiSearchResult FindKanji(const std::uint8_t* table, int size, std::string_view text) {
    KanjiSearchResult result;
    result.value = SearchValue(text);
    // The value is already stored, so the caller still learns which code was refused.
    if (!IsSearchedValue(result.value) || !table) return result;
    const auto value = static_cast<unsigned>(result.value);
    const auto b0 = static_cast<std::uint8_t>(value >> 8);
    const auto b1 = static_cast<std::uint8_t>(value & 0xFF);
    // An odd byte at the end of the table is half a cell and is not compared.
    const int cells = size / 2;
    for (int i = 0; i < cells; ++i) {
        if (table[2 * i] == b0 && table[2 * i + 1] == b1) {
            result.index = i;
            break;
        }
    }
    return result;
}

std::string SearchKey(int value) {
    return PcCodeString(static_cast<std::uint8_t>((value >> 8) & 0xFF), static_cast<std::uint8_t>(value & 0xFF));
}

Message KanjiFoundMessage(const KanjiSearchResult& result) {
    return Message(IDS_KANJI_FOUND,
                   {Cp932ToUtf8Lenient(SearchKey(result.value)), static_cast<long long>(result.value),
                    static_cast<long long>(ShownHostCode(IndexToHostCode(result.index)))},
                   MsgIcon::Information);
}

Message KanjiNotFoundMessage(const std::string& text) { return Message(IDS_KANJI_NOT_FOUND, {text}); }

}  // namespace velmora
