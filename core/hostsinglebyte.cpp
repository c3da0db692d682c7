/*
 * Builds a UTF-8 string for the 256 single bytes of the host code pages on the first call, then
 * hands out references to those static tables.
 */
#include "core/hostsinglebyte.h"

#include "core/iconvconverter.h"

namespace velmora {

const std::array<std::string, 256>& HostSingleBytes(HostCodePage page) {
    using Table = std::array<std::string, 256>;
    static const std::array<Table, 4> tables = [] {
        std::array<Table, 4> all;
        for (const HostCodePage p : kHostCodePages) {
            Table& t = all[static_cast<std::size_t>(CodePageIndex(p))];
            IconvConverter converter("UTF-8", IconvName(p));
            for (int b = 0; b < 256; ++b) {
                // The shifts stay empty, as does a byte that fails to convert, since no
                // replacement is given.
                if (b == kShiftOut || b == kShiftIn) continue;
                // Each byte alone, from the conversion's initial single-byte state.
                t[b] = converter.Convert(std::string(1, static_cast<char>(b)), nullptr).value_or("");
            }
        }
        return all;
    }();
    return tables[static_cast<std::size_t>(CodePageIndex(page))];
}

}  // namespace velmora
