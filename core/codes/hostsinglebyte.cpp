#include "core/codes/hostsinglebyte.h"

#include "core/system/iconvconverter.h"

#include <mutex>
#include <utility>

namespace velmora {

const std::array<std::string, 256>& HostSingleBytes(HostCodePage page) {
    static std::array<std::once_flag, 4> built;
    static std::array<std::array<std::string, 256>, 4> tables;
    const auto i = static_cast<std::size_t>(CodePageIndex(page));
    std::call_once(built[i], [&] {
        IconvConverter converter("UTF-8", IconvName(page));
        // glibc gives the bytes a code page leaves unassigned SUB (U+001A), which
        // converts back to the code page's own SUB byte only: those bytes map nothing.
        const std::string sub = IconvConverter(IconvName(page), "UTF-8").Convert("\x1A", nullptr).value_or("");
        for (int b = 0; b < 256; ++b) {
            if (b == kShiftOut || b == kShiftIn) continue;
            const std::string byte(1, static_cast<char>(b));
            // Each byte alone, from the conversion's initial single-byte state.
            std::string text = converter.Convert(byte, nullptr).value_or("");
            if (text == "\x1A" && byte != sub) text.clear();
            tables[i][b] = std::move(text);
        }
    });
    return tables[i];
}

}  // namespace velmora
