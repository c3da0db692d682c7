#include "core/review/standardmapping.h"

#include "core/system/icufunctions.h"
#include "res/strings.h"

#include <algorithm>
#include <array>
#include <memory>
#include <mutex>

namespace velmora {
namespace {

struct ConverterCloser {
    void operator()(UConverter* converter) const { Icu().ucnv_close(converter); }
};
using Converter = std::unique_ptr<UConverter, ConverterCloser>;

// Where a table file holds the PC code of `hostCode` (0x4040, or first byte
// 0x41..0x7F and second byte 0x41..0xFE).
std::size_t TblFileOffset(int hostCode) {
    if (hostCode == 0x4040) return 0;
    return 2 + kTblBlockSize * static_cast<std::size_t>((hostCode >> 8) - 0x41) +
           2 * static_cast<std::size_t>((hostCode & 0xFF) - 0x41);
}

Converter OpenConverter(const char* name) {
    if (Icu().library.Failure()) return nullptr;
    UErrorCode status = U_ZERO_ERROR;
    Converter converter(Icu().ucnv_open(name, &status));
    if (U_FAILURE(status)) return nullptr;
    // A character either converter lacks is an error, never a substitute.
    Icu().ucnv_setToUCallBack(converter.get(), Icu().UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    Icu().ucnv_setFromUCallBack(converter.get(), Icu().UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    return U_FAILURE(status) ? nullptr : std::move(converter);
}

}  // namespace

std::string BuildStandardTblFile(HostCodePage page) {
    const Converter host = OpenConverter(IcuName(page));
    const Converter pc = OpenConverter("windows-932");
    if (!host || !pc) return {};
    // Windows' own conversion takes a character it has no code of its own for
    // (U+00A6 of host 426A) to the code of its look-alike, as Java's does.
    Icu().ucnv_setFallback(pc.get(), true);

    std::string file(kStandardTblFileSize, '\xFC');
    auto put = [&](int hostCode) {
        // One double-byte character: shift out, the two bytes, shift in.
        const char in[] = {'\x0E', static_cast<char>(hostCode >> 8), static_cast<char>(hostCode & 0xFF), '\x0F'};
        UChar text[8];
        char out[8];
        UErrorCode status = U_ZERO_ERROR;
        Icu().ucnv_resetToUnicode(host.get());
        const int32_t length = Icu().ucnv_toUChars(host.get(), text, 8, in, sizeof in, &status);
        if (U_FAILURE(status) || length == 0) return;
        Icu().ucnv_resetFromUnicode(pc.get());
        if (Icu().ucnv_fromUChars(pc.get(), out, sizeof out, text, length, &status) != 2 || U_FAILURE(status)) return;
        file.replace(TblFileOffset(hostCode), 2, out, 2);
    };
    put(0x4040);
    for (int first = 0x41; first <= 0x7F; ++first)
        for (int second = 0x41; second <= 0xFE; ++second) put(first << 8 | second);
    return file;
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
