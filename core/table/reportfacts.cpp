/*
 * Turns a table's path and stamp into the facts a report prints.
 */
#include "core/table/reportfacts.h"

namespace velmora {

FileFacts FileFactsOf(const HostCodeTable& table) {
    FileFacts facts;
    if (table.TblFilePath().empty()) return facts;
    const FileStamp& stamp = table.LoadedStamp();
    facts.path = table.TblFilePath();
    facts.size = stamp.size;
    static constexpr char kHex[] = "0123456789abcdef";
    // The high four bits go first, so byte 0x0A gives "0a" and 32 bytes give 64 digits.
    for (const std::uint8_t byte : stamp.sha256) {
        facts.sha256 += kHex[byte >> 4];
        facts.sha256 += kHex[byte & 0xF];
    }
    return facts;
}

std::string ShortSha256(const std::string& sha256) { return sha256.substr(0, 16); }

}  // namespace velmora
