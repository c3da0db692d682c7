/*
 * Turns typed text into a query and runs it against a host code table. ParseSearchText settles on
 * one form, and FindHostCodes switches on that form: PC codes and code points are matched by
 * walking the file's host codes, readings by asking the index. GridCellsOf then reduces the codes
 * found to grid cells, and FindNextCell steps through such a list, which must be ascending. The
 * message functions choose their wording by the query's form.
 */
#include "core/search/cellsearch.h"

#include "core/codes/cp932.h"
#include "core/search/kanjisearch.h"
#include "core/table/cellcontent.h"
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
    if (digits.size() < 4 || digits.size() > 6) return -1;
    // At most 6 digits get this far, so the value cannot pass FFFFFF and fits a long everywhere.
    const long value = ParseHexDigits(digits);
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
    return value;
}

// Counts characters rather than bytes: three kana are 9 bytes of UTF-8 but count as 3. Counting
// ends at the first sequence that does not decode.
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

SearchQuery Reading(SearchQuery q, bool prefix) {
    q.form = SearchForm::Reading;
    q.reading = ToHiragana(q.text);
    q.prefix = prefix;
    return q;
}

}  // namespace

SearchQuery ParseSearchText(std::string_view utf8, bool readingPrefix) {
    SearchQuery q;
    q.text = std::string(utf8);
    // Has to precede the PC code test: か is the two bytes 82 A9 in Shift-JIS and would otherwise
    // become a search for code 82A9.
    if (readingPrefix && IsKanaText(utf8)) return Reading(std::move(q), true);
    // Lengths are judged in Shift-JIS, so 亜 (88 9F) and the digits 889F give the same value. Two
    // kana also make 4 bytes, but not hex digits, and fall through to the reading test.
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

bool IsLongFormText(std::string_view utf8) {
    // The digits are not checked here, so a half-typed U+4E passes. With ASCII alone allowed, the
    // byte limit is also a character limit.
    if (IsUnicodeMark(utf8))
        return utf8.size() <= kMaxUnicodeTextLength &&
               std::all_of(utf8.begin(), utf8.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return IsKanaText(utf8) && CharCount(utf8) <= kMaxReadingLength;
}

std::vector<int> FindHostCodes(const HostCodeTable& table, const SearchQuery& query, const ReadingIndex& readings) {
    std::vector<int> found;
    const int codes = table.FileHostCodeCount();
    switch (query.form) {
        case SearchForm::PcCode: {
            // Codes 0000 and FCFB upwards leave the result empty without a scan.
            if (!IsSearchedValue(query.value)) break;
            const auto b0 = static_cast<std::uint8_t>(query.value >> 8);
            const auto b1 = static_cast<std::uint8_t>(query.value & 0xFF);
            for (int ordinal = 0; ordinal < codes; ++ordinal) {
                const int code = FileHostCodeAt(ordinal);
                if (table.FileLeadByte(code) == b0 && table.FileTrailByte(code) == b1) found.push_back(code);
            }
            break;
        }
        case SearchForm::Unicode:
            for (int ordinal = 0; ordinal < codes; ++ordinal) {
                const int code = FileHostCodeAt(ordinal);
                if (ContainsCodePoint(DescribeHostCode(table, code).text, query.codePoint)) found.push_back(code);
            }
            break;
        case SearchForm::Reading:
            // The index answers in cells, so each hit is turned into a host code and kept only if
            // this table has it.
            for (const int cell : readings.Find(query.reading, query.prefix))
                if (const int code = FileHostCodeOfCell(cell); table.HasFileHostCode(code)) found.push_back(code);
            break;
        case SearchForm::Invalid: break;
    }
    return found;
}

std::vector<int> GridCellsOf(const std::vector<int>& hostCodes) {
    std::vector<int> cells;
    cells.reserve(hostCodes.size());
    for (const int code : hostCodes)
        if (const int cell = GridCellOfFileHostCode(code); cell >= 0) cells.push_back(cell);
    return cells;
}

// With matches 3, 8, 12: Next from 8 gives 12 and from 12 wraps to 3; Previous from 8 gives 3 and
// from 3 wraps to 12.
int FindNextCell(const std::vector<int>& matches, int from, FindDirection direction) {
    if (matches.empty()) return -1;
    if (direction == FindDirection::Next) {
        // upper_bound passes over `from` itself, and a `from` of -1 lands on the first match.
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

// The PC code is read from the table, because a Unicode or reading query carries none.
Message CellFoundMessage(const HostCodeTable& table, int hostCode) {
    return KanjiFoundMessage(table.FileLeadByte(hostCode) << 8 | table.FileTrailByte(hostCode), hostCode);
}

}  // namespace velmora
