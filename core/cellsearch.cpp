/*
 * Turns typed text into a query of one form (a two-byte code, a Unicode code point or a kana
 * reading), finds the cells that match it, and steps through them. The parser settles the form
 * once, and the search and the messages branch on it. A text that fits no form leaves with an
 * error id instead.
 */
#include "core/cellsearch.h"

#include "core/cellcontent.h"
#include "core/cp932.h"
#include "core/kanjisearch.h"
#include "res/strings.h"

#include <algorithm>

namespace velmora {
namespace {

bool IsUnicodeMark(std::string_view utf8) {
    return utf8.size() >= 2 && (utf8[0] == 'U' || utf8[0] == 'u') && utf8[1] == '+';
}

// The code point of "U+" and 4 to 6 hex digits; -1 for anything else or a
// value that is no character (past 10FFFF, or a surrogate).
long UnicodeValue(std::string_view utf8) {
    if (!IsUnicodeMark(utf8)) return -1;
    const std::string_view digits = utf8.substr(2);
    // At most six digits also keeps the sum below from overflowing: FFFFFF is the largest it can
    // reach.
    if (digits.size() < 4 || digits.size() > 6) return -1;
    long value = 0;
    for (char c : digits) {
        const int d = c >= '0' && c <= '9'   ? c - '0'
                      : c >= 'A' && c <= 'F' ? c - 'A' + 10
                      : c >= 'a' && c <= 'f' ? c - 'a' + 10
                                             : -1;
        if (d < 0) return -1;
        // "U+4E9C" runs through 4, 4E and 4E9 to 4E9C, which is 20124.
        value = value * 16 + d;
    }
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    return value;
}

// Counts characters, not bytes, and stops at the first one that cannot be decoded.
std::size_t CharCount(std::string_view utf8) {
    std::size_t n = 0;
    while (const auto c = DecodeUtf8Char(utf8)) {
        utf8.remove_prefix(c->length);
        ++n;
    }
    return n;
}

bool ContainsCodePoint(std::string_view utf8, char32_t codePoint) {
    while (const auto c = DecodeUtf8Char(utf8)) {
        if (c->codePoint == codePoint) return true;
        utf8.remove_prefix(c->length);
    }
    return false;
}

// The text stays as typed, for the messages; only the reading is turned into hiragana, so katakana
// input finds the same cells.
SearchQuery Reading(SearchQuery q, bool prefix) {
    q.form = SearchForm::Reading;
    q.reading = ToHiragana(q.text);
    q.prefix = prefix;
    return q;
}

}  // namespace

// The order of the tests decides what an ambiguous text means. With readingPrefix set, kana is a
// reading at once; otherwise kana that also passes as a code search is looked up by its code, and
// only the rest falls through to a whole reading.
SearchQuery ParseSearchText(std::string_view utf8, bool readingPrefix) {
    SearchQuery q;
    q.text = std::string(utf8);
    if (readingPrefix && IsKanaText(utf8)) return Reading(std::move(q), true);
    if (const auto sjis = Utf8ToCp932(utf8); sjis && IsValidSearchText(*sjis)) {
        q.form = SearchForm::PcCode;
        q.value = SearchValue(*sjis);
        return q;
    }
    if (IsUnicodeMark(utf8)) {
        const long value = UnicodeValue(utf8);
        if (value < 0) {
            q.error = IDS_UNICODE_TEXT_BAD;
            return q;
        }
        q.form = SearchForm::Unicode;
        q.codePoint = static_cast<char32_t>(value);
        return q;
    }
    if (IsKanaText(utf8)) return Reading(std::move(q), false);
    q.error = IDS_SEARCH_TEXT_BAD;
    return q;
}

// The "U+" form must be ASCII, so its byte count is its character count; kana takes several bytes
// each and is counted by character. The hex digits are not checked here but when the text is
// parsed.
bool IsLongFormText(std::string_view utf8) {
    if (IsUnicodeMark(utf8))
        return utf8.size() <= kMaxUnicodeTextLength &&
               std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return IsKanaText(utf8) && CharCount(utf8) <= kMaxReadingLength;
}

std::vector<int> FindAllCells(const HostCodeTable& table, const SearchQuery& query, const ReadingIndex& readings) {
    std::vector<int> found;
    if (!table.HasTable()) return found;
    const int cells = table.DispTableSize() / 2;
    switch (query.form) {
        case SearchForm::PcCode: {
            if (!IsSearchedValue(query.value)) break;
            // The value holds the lead byte above the trail byte: 0x889F splits into 0x88 and
            // 0x9F.
            const auto b0 = static_cast<std::uint8_t>(query.value >> 8);
            const auto b1 = static_cast<std::uint8_t>(query.value & 0xFF);
            for (int i = 0; i < cells; ++i)
                if (table.LeadByte(i) == b0 && table.TrailByte(i) == b1) found.push_back(i);
            break;
        }
        case SearchForm::Unicode:
            // Cells that are absent or undefined have empty text and so cannot match.
            for (int i = 0; i < cells; ++i)
                if (ContainsCodePoint(DescribeCell(table, i).text, query.codePoint)) found.push_back(i);
            break;
        case SearchForm::Reading: found = readings.Find(query.reading, query.prefix); break;
        case SearchForm::Invalid: break;
    }
    return found;
}

// The matches must be in ascending order, as both branches search by halving. From 8 in {3, 8,
// 20}, Next gives 20 and the other direction 3; from 20, Next wraps round to 3. A lone match is
// returned again even when it is where the search began.
int FindNextCell(const std::vector<int>& matches, int from, FindDirection direction) {
    if (matches.empty()) return -1;
    if (direction == FindDirection::Next) {
        const auto it = std::upper_bound(matches.begin(), matches.end(), from);
        return it == matches.end() ? matches.front() : *it;
    }
    if (from < 0) return matches.back();
    const auto it = std::lower_bound(matches.begin(), matches.end(), from);
    return it == matches.begin() ? matches.back() : *(it - 1);
}

Message NotFoundMessage(const SearchQuery& query) {
    if (query.form == SearchForm::Reading) return Message(IDS_READING_NOT_FOUND, {query.text});
    return KanjiNotFoundMessage(query.text);
}

Message NoOtherOccurrenceMessage(const SearchQuery& query) {
    return Message(query.form == SearchForm::Reading ? IDS_NO_OTHER_READING : IDS_NO_OTHER_KANJI, {query.text},
                   MsgIcon::Information);
}

Message CellFoundMessage(const HostCodeTable& table, int index) {
    // The shift binds tighter than the or, so bytes 0x88 and 0x9F give 0x889F, packed as the code
    // search unpacks it.
    return KanjiFoundMessage({index, table.LeadByte(index) << 8 | table.TrailByte(index)});
}

}  // namespace velmora
