#include "core/iconvconverter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>

namespace velmora {

IconvConverter::~IconvConverter() {
    if (ok()) iconv_close(cd_);
}

std::optional<std::string> IconvConverter::Convert(std::string_view in, const char* replacement, BadLength badLength,
                                                   std::size_t maxBad) {
    if (!ok()) return std::nullopt;
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    // Not zero-filled: a conversion that ends early never touches most of it. It only
    // ever doubles; growing it per bad sequence made text full of them quadratic.
    std::size_t capacity = in.size() * 2 + 8;
    auto out = std::make_unique_for_overwrite<char[]>(capacity);
    std::size_t done = 0;
    auto reserve = [&](std::size_t needed) {
        if (capacity - done >= needed) return;
        capacity = std::max(capacity * 2, done + needed);
        auto bigger = std::make_unique_for_overwrite<char[]>(capacity);
        std::memcpy(bigger.get(), out.get(), done);
        out = std::move(bigger);
    };
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t bad = 0;
    while (srcLeft > 0) {
        char* dst = out.get() + done;
        std::size_t dstLeft = capacity - done;
        const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        done = capacity - dstLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            reserve(capacity);
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut short at the end.
        if (!replacement || ++bad > maxBad) return std::nullopt;
        const std::size_t extra = std::strlen(replacement);
        reserve(extra);
        std::memcpy(out.get() + done, replacement, extra);
        done += extra;
        const std::size_t skip = std::clamp<std::size_t>(badLength ? badLength({src, srcLeft}) : 1, 1, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    return std::string(out.get(), done);
}

}  // namespace velmora
