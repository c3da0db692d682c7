#pragma once

// The search text in all its forms, and every cell it finds. The text is
// classified before anything is searched, code forms first:
//   1. the kanji search's own forms, unchanged: one double-byte character or
//      4 hex digits of its Shift-JIS code (2 or 4 bytes of Shift-JIS);
//   2. "U+" (or "u+") and 4 to 6 hex digits up to 10FFFF: the cells whose
//      character is that code point (a cell of two characters, such as the
//      single bytes 41 42, is found under either);
//   3. full-width hiragana or katakana: the kanji with that reading (see
//      core/search/readingindex.h). One kana is 2 bytes, so form 1 takes it, unless
//      the reading is matched as a prefix: then any kana text is a reading.
// Anything else is malformed and names the message that says so.

#include "core/search/readingindex.h"
#include "core/system/message.h"
#include "core/table/hostcodetable.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

enum class SearchForm { Invalid, PcCode, Unicode, Reading };

struct SearchQuery {
    SearchForm form = SearchForm::Invalid;
    std::string text;        // as typed (UTF-8), for the messages
    int value = 0;           // PcCode: the code
    char32_t codePoint = 0;  // Unicode
    std::string reading;     // Reading: in hiragana
    bool prefix = false;     // Reading: readings that start with it match too
    int error = 0;           // Invalid: the message that says what is wrong

    bool IsValid() const { return form != SearchForm::Invalid; }
};

// The longest text the new forms take: "U+" and 6 digits; 16 kana.
inline constexpr std::size_t kMaxUnicodeTextLength = 8;
inline constexpr std::size_t kMaxReadingLength = 16;

// Classifies `utf8` as typed; `readingPrefix` is the search dialog's prefix option.
SearchQuery ParseSearchText(std::string_view utf8, bool readingPrefix = false);

// Whether `utf8` is one of the forms that go past the kanji search's 4 bytes
// (form 2 or 3), or could still become one as it is typed.
bool IsLongFormText(std::string_view utf8);

// Every host code of the file (see core/codes/hostcode.h: the grid's and those
// beyond it) that `query` finds in `table`, in host code order: the one scan
// of every search. A reading is looked up in `readings`; PC code and Unicode
// never use it.
std::vector<int> FindHostCodes(const HostCodeTable& table, const SearchQuery& query, const ReadingIndex& readings);

// The grid cells of `hostCodes` (host code order), those beyond the grid left out.
std::vector<int> GridCellsOf(const std::vector<int>& hostCodes);

enum class FindDirection { Next, Previous };

// Of `matches` (ascending), the first after `from` (Next) or the last before
// it (Previous), wrapping around the table's end; `from` itself only when it
// is the one match. -1 when there are none. `from` -1 (no current cell)
// gives the first (the last).
int FindNextCell(const std::vector<int>& matches, int from, FindDirection direction);

// "Not found", and "no other occurrence", in the words of the query's form.
Message NotFoundMessage(const SearchQuery& query);
Message NoOtherOccurrenceMessage(const SearchQuery& query);

// The kanji search's "found at host code ..." for file host code `hostCode`
// of `table`, naming its own PC code: what every form reports.
Message CellFoundMessage(const HostCodeTable& table, int hostCode);

}  // namespace velmora
