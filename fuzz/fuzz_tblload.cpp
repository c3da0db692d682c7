// The table load on random file bytes and configured sizes: the display table
// is either absent or whole, and every cell read stays inside it; the
// read-only load (no temp.tbl) comes to exactly the same cells.

#include "core/table/hostcodetable.h"
#include "fuzz/fuzzutil.h"

#include <climits>
#include <cstring>

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    // The first 4 bytes choose the configured size: near the real sizes, or near INT_MAX.
    std::uint32_t pick;
    std::memcpy(&pick, data, 4);
    const std::string file(reinterpret_cast<const char*>(data) + 4, size - 4);
    int configured;
    switch (pick & 3) {
        case 0: configured = static_cast<int>(file.size()); break;  // a size that fits
        case 1: configured = 1 + static_cast<int>((pick >> 2) % 72000); break;
        case 2: configured = INT_MAX - static_cast<int>((pick >> 2) % 16); break;
        default: configured = static_cast<int>(pick >> 2) - (1 << 29); break;  // negative too
    }
    fuzz::WriteScratch("T.TBL", file);
    HostCodeTable table;
    fuzz::NullSink sink;
    table.LoadTblFile(fuzz::ScratchPath("T.TBL"), configured, fuzz::ScratchPath("temp.tbl"), sink);
    if (table.HasTable()) {
        if (table.DispTableSize() != kDispTableSize) __builtin_trap();
        unsigned sum = 0;
        for (int i = 0; i < kCellCount; ++i) sum += table.LeadByte(i) + table.CellString(i).size();
        fuzz::Keep(sum);
    }
    HostCodeTable readOnly;
    readOnly.LoadTblFileReadOnly(fuzz::ScratchPath("T.TBL"), configured, sink);
    if (readOnly.HasTable() != table.HasTable()) __builtin_trap();
    if (table.HasTable() && std::memcmp(readOnly.DispTable(), table.DispTable(), kDispTableSize) != 0) __builtin_trap();
    return 0;
}
