// The search text rule, the hex reader and the one scan on random texts and tables.

#include "core/codes/cp932.h"
#include "core/search/cellsearch.h"
#include "core/search/kanjisearch.h"
#include "fuzz/fuzzutil.h"

#include <algorithm>
#include <vector>

using namespace velmora;

// Splits one input into a search text and a table, then checks the text rules against each other
// and each found host code against the table. The low three bits of the first byte give the text's
// length, 0 to 7, cut to what is there; the bytes after the text fill the table from its start.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t textSize = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, textSize);

    const bool valid = IsValidSearchText(text);
    const int hex = HexToInt(text);
    // The two must agree only at four characters; at other lengths just the range of the hex value
    // is checked.
    if (text.size() == 4 && valid != (hex >= 0)) __builtin_trap();
    if (hex < -1 || hex > 0xFFFF) __builtin_trap();

    // The rest of the input is the start of a table file of the default size.
    std::vector<std::uint8_t> file(kFileHostCodeBytes, 0xFC);
    // Bytes the input does not reach stay 0xFC.
    std::copy_n(data + 1 + textSize, std::min(file.size(), size - 1 - textSize), file.begin());
    HostCodeTable table;
    if (!table.BuildDisplayTable(file.data(), file.size(), static_cast<int>(file.size()))) return 0;
    const SearchQuery query = ParseSearchText(text);
    const std::vector<int> found = FindHostCodes(table, query, ReadingIndex{});
    if (!std::is_sorted(found.begin(), found.end())) __builtin_trap();
    for (const int code : found) {
        if (!table.HasFileHostCode(code)) __builtin_trap();
        // A search for 0x8ABF may only find cells with lead byte 0x8A and trail byte 0xBF.
        if (query.form == SearchForm::PcCode && (table.FileLeadByte(code) != ((query.value >> 8) & 0xFF) ||
                                                 table.FileTrailByte(code) != (query.value & 0xFF)))
            __builtin_trap();
    }
    if (!found.empty()) fuzz::Keep(FormatMessageText(CellFoundMessage(table, found.front())));
    fuzz::Keep(Cp932ToUtf8Lenient(text));
    fuzz::Keep(Cp932Length(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
