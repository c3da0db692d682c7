// The KANJIDIC line reader on random lines.

#include "core/search/kanjidic.h"
#include "fuzz/fuzzutil.h"

using namespace velmora;

// Parses the input as one line and checks that an accepted entry holds only what the line can have
// given; a refused line passes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view line(reinterpret_cast<const char*>(data), size);
    if (const auto entry = ParseKanjidicLine(line)) {
        if (entry->kanji.empty() || entry->kanji.size() >= size) __builtin_trap();
        // Readings must be verbatim parts of the line.
        for (const std::string& reading : entry->readings)
            if (reading.empty() || line.find(reading) == std::string_view::npos) __builtin_trap();
    }
    return 0;
}
