#include "core/review/standardmapping.h"

#include "core/system/optionalformats.h"
#include "res/strings.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <mutex>
#include <variant>
#include <vector>

namespace velmora {
namespace {

// Windows' own conversion, with its fallbacks: it takes a character it has no
// code of its own for (U+00A6 of host 426A) to the code of its look-alike, as
// Java's does.
constexpr const char* kPcConversion = "windows-932";

// Where a table file holds the PC code of `hostCode` (0x4040, or first byte
// 0x41..0x7F and second byte 0x41..0xFE).
std::size_t TblFileOffset(int hostCode) {
    if (hostCode == 0x4040) return 0;
    return 2 + kTblBlockSize * static_cast<std::size_t>((hostCode >> 8) - 0x41) +
           2 * static_cast<std::size_t>((hostCode & 0xFF) - 0x41);
}

}  // namespace

std::string BuildStandardTblFile(HostCodePage page) {
    const auto& formats = Formats();
    if (!std::holds_alternative<const OptionalFormats*>(formats)) return {};
    // Every host code of the layout: the space, then each first byte's 190 second bytes.
    std::vector<int> hostCodes{0x4040};
    for (int first = 0x41; first <= 0x7F; ++first)
        for (int second = 0x41; second <= 0xFE; ++second) hostCodes.push_back(first << 8 | second);
    // One double-byte character each: shift out, the two bytes, shift in.
    std::vector<std::string> texts;
    texts.reserve(hostCodes.size());
    for (const int code : hostCodes)
        texts.push_back({'\x0E', static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), '\x0F'});
    const auto pcCodes =
        std::get<const OptionalFormats*>(formats)->ConvertEach(IcuName(page), kPcConversion, true, texts);
    if (!pcCodes) return {};
    std::string file(kStandardTblFileSize, '\xFC');
    for (std::size_t i = 0; i < hostCodes.size(); ++i)
        if ((*pcCodes)[i].size() == 2) file.replace(TblFileOffset(hostCodes[i]), 2, (*pcCodes)[i]);
    return file;
}

std::vector<int> StandardPcCodesOf(const std::vector<std::string>& texts) {
    const auto& formats = Formats();
    if (!std::holds_alternative<const OptionalFormats*>(formats)) return {};
    const auto pcCodes = std::get<const OptionalFormats*>(formats)->ConvertEach("UTF-8", kPcConversion, true, texts);
    if (!pcCodes) return {};
    std::vector<int> out(texts.size(), -1);
    for (std::size_t i = 0; i < texts.size(); ++i)
        if (const std::string& code = (*pcCodes)[i]; code.size() == 2)
            out[i] = static_cast<std::uint8_t>(code[0]) << 8 | static_cast<std::uint8_t>(code[1]);
    return out;
}

HostCodeTable BuildStandardMapping(HostCodePage page) {
    const std::string file = BuildStandardTblFile(page);
    HostCodeTable table;
    if (file.empty()) return table;
    table.BuildDisplayTable(reinterpret_cast<const std::uint8_t*>(file.data()), file.size(), kStandardTblFileSize);
    return table;
}

const HostCodeTable& StandardMapping(HostCodePage page) {
    static std::array<std::once_flag, 4> built;
    static std::array<HostCodeTable, 4> tables;
    const auto i = static_cast<std::size_t>(CodePageIndex(page));
    std::call_once(built[i], [&] { tables[i] = BuildStandardMapping(page); });
    return tables[i];
}

std::string StandardMappingName(HostCodePage page) {
    switch (page) {
        case HostCodePage::Ibm930: return LoadString(IDS_STANDARD_MAPPING_930);
        case HostCodePage::Ibm939: break;
        case HostCodePage::Ibm1390: return LoadString(IDS_STANDARD_MAPPING_1390);
        case HostCodePage::Ibm1399: return LoadString(IDS_STANDARD_MAPPING_1399);
    }
    return LoadString(IDS_STANDARD_MAPPING);
}

}  // namespace velmora
