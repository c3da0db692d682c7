/*
 * Asks the system's host converter for the PC form of each double-byte code, lays the answers out
 * as the bytes of a table file, and turns those bytes into a display table.
 */
#include "core/standardmapping.h"

#include "core/cp932.h"

#include <algorithm>

namespace velmora {

std::string BuildStandardTblFile() {
    HostCodeConverter converter;
    if (!converter.ok()) return {};
    std::string file(kStandardTblFileSize, '\xFC');
    file[0] = '\x81';  // the host space 0x4040 is the PC space 0x8140
    file[1] = '\x40';
    for (int first = 0x41;; ++first) {
        // The blocks follow the space's two bytes.
        const std::size_t block = 2 + kTblBlockSize * static_cast<std::size_t>(first - 0x41);
        // With 190 two-byte codes to a block, the block of 0x7F ends at byte 23942; the next would
        // pass 24000, so the loop stops and the last 58 bytes keep their 0xFC.
        if (block + kTblBlockSize > file.size()) break;
        for (int second = 0x41; second <= 0xFE; ++second) {
            if (const auto pc = converter.ToCp932(first << 8 | second))
                file.replace(block + 2 * static_cast<std::size_t>(second - 0x41), 2, *pc);
        }
    }
    return file;
}

HostCodeTable BuildStandardMapping() {
    const std::string file = BuildStandardTblFile();
    HostCodeTable table;
    if (file.empty()) return table;
    table.BuildDisplayTable(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), kStandardTblFileSize);
    return table;
}

const HostCodeTable& StandardMapping() {
    static const HostCodeTable table = BuildStandardMapping();
    return table;
}

}  // namespace velmora
