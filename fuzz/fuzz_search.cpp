// The search text rule, HexToInt and the scan on random texts and tables.

#include "core/cp932.h"
#include "core/kanjisearch.h"
#include "fuzz/fuzzutil.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t textSize = std::min<std::size_t>(data[0] % 8, size - 1);
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, textSize);
    const std::uint8_t* table = data + 1 + textSize;
    const int tableSize = static_cast<int>(size - 1 - textSize);

    const bool valid = IsValidSearchText(text);
    const int hex = HexToInt(text);
    if (text.size() == 4 && valid != (hex >= 0)) __builtin_trap();
    if (hex < -1 || hex > 0xFFFF) __builtin_trap();
    const KanjiSearchResult r = FindKanji(tableSize ? table : nullptr, tableSize, text);
    if (r.index >= tableSize / 2) __builtin_trap();
    if (r.index >= 0) {
        if (table[2 * r.index] != ((r.value >> 8) & 0xFF) || table[2 * r.index + 1] != (r.value & 0xFF))
            __builtin_trap();
        fuzz::Keep(FormatMessageText(KanjiFoundMessage(r)));
    }
    fuzz::Keep(Cp932ToUtf8Lenient(text));
    fuzz::Keep(Cp932Length(std::string_view(reinterpret_cast<const char*>(data), size)));
    return 0;
}
