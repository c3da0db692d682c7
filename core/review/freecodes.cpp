/*
 * Finds the user-defined codes still unassigned on both sides of a table. One pass over the bytes
 * marks the PC codes in use and lists the undefined host codes; the free PC codes are what stays
 * unmarked, so they can be listed once that pass is complete. FreeCodeLines then writes both lists
 * as text.
 */
#include "core/review/freecodes.h"

#include "core/codes/cp932.h"
#include "core/codes/hostcode.h"
#include "res/strings.h"

#include <bitset>

namespace velmora {
namespace {

constexpr int kFirstPcUserCode = 0xF040;
constexpr int kLastPcUserCode = 0xF9FC;

}  // namespace

FreeCodes FindFreeCodes(const HostCodeTable& table) {
    return FreeCodesOfBytes(table.FileHostCodeBytes().data(), table.FileHostCodeCount());
}

FreeCodes FreeCodesOfBytes(const std::uint8_t* bytes, int count) {
    FreeCodes free;
    std::bitset<0x10000> used;
    for (int i = 0; i < count; ++i) {
        const std::uint8_t lead = bytes[2 * i], trail = bytes[2 * i + 1];
        if (IsPcCodeDefined(lead, trail)) {
            // Marked whatever host code holds it: a standard host code mapped to F040 takes F040
            // off the free list too.
            used.set(static_cast<std::size_t>(lead << 8 | trail));
        } else if (IsUserDefinedHostCode(FileHostCodeAt(i))) {
            free.hostCodes.push_back(FileHostCodeAt(i));
        }
    }
    // Host codes past the file's end hold nothing: undefined too.
    for (int i = count; i < kFileHostCodeCount; ++i)
        if (IsUserDefinedHostCode(FileHostCodeAt(i))) free.hostCodes.push_back(FileHostCodeAt(i));
    // The range has gaps: F07F, for one, is skipped because 7F is no CP932 trail byte.
    for (int pc = kFirstPcUserCode; pc <= kLastPcUserCode; ++pc)
        if (IsCp932TrailByte(static_cast<unsigned char>(pc & 0xFF)) && !used.test(static_cast<std::size_t>(pc)))
            free.pcCodes.push_back(pc);
    return free;
}

std::string FreeCodeLines(const FreeCodes& free) {
    std::string lines = FormatText(LoadString(IDS_FREE_HOST_CODES), {static_cast<long long>(free.hostCodes.size())});
    for (const int code : free.hostCodes) lines += HostCodeText(code) + '\n';
    lines += FormatText(LoadString(IDS_FREE_PC_CODES), {static_cast<long long>(free.pcCodes.size())});
    for (const int code : free.pcCodes) lines += HostCodeText(code) + '\n';
    return lines;
}

}  // namespace velmora
