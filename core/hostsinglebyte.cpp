#include "core/hostsinglebyte.h"

#include "core/iconvconverter.h"

namespace velmora {

const std::array<std::string, 256>& HostSingleBytes() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> t;
        IconvConverter converter("UTF-8", "IBM939");
        for (int b = 0; b < 256; ++b) {
            if (b == kShiftOut || b == kShiftIn) continue;
            // Each byte alone, from the conversion's initial single-byte state.
            t[b] = converter.Convert(std::string(1, static_cast<char>(b)), nullptr).value_or("");
        }
        return t;
    }();
    return table;
}

}  // namespace velmora
