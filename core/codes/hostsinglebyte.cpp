#include "core/codes/hostsinglebyte.h"

#include "core/system/iconvconverter.h"

#include <mutex>

namespace velmora {

const std::array<std::string, 256>& HostSingleBytes(HostCodePage page) {
    static std::array<std::once_flag, 4> built;
    static std::array<std::array<std::string, 256>, 4> tables;
    const auto i = static_cast<std::size_t>(CodePageIndex(page));
    std::call_once(built[i], [&] {
        IconvConverter converter("UTF-8", IconvName(page));
        for (int b = 0; b < 256; ++b) {
            if (b == kShiftOut || b == kShiftIn) continue;
            // Each byte alone, from the conversion's initial single-byte state.
            tables[i][b] = converter.Convert(std::string(1, static_cast<char>(b)), nullptr).value_or("");
        }
    });
    return tables[i];
}

}  // namespace velmora
