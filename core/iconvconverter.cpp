/*
 * Converts text through one iconv descriptor, closed on destruction. Convert wraps
 * ConvertAppending, which adds to the caller's string, grows it as needed and puts the
 * replacement, if there is one, where input is bad.
 */
#include "core/iconvconverter.h"

#include <algorithm>
#include <cerrno>

namespace velmora {

IconvConverter::~IconvConverter() {
    if (ok()) iconv_close(cd_);
}

std::optional<std::string> IconvConverter::Convert(std::string_view in, const char* replacement, BadLength badLength) {
    std::string out;
    if (!ConvertAppending(out, in, replacement, badLength)) return std::nullopt;
    return out;
}

bool IconvConverter::ConvertAppending(std::string& out, std::string_view in, const char* replacement,
                                      BadLength badLength) {
    if (!ok()) return false;
    // Back to the initial shift state, so that nothing carries over from the previous call.
    iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    std::size_t done = out.size();
    out.resize(done + in.size() * 2 + 8);
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    while (srcLeft > 0) {
        char* dst = out.data() + done;
        std::size_t dstLeft = out.size() - done;
        const std::size_t r = iconv(cd_, &src, &srcLeft, &dst, &dstLeft);
        done = out.size() - dstLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        // iconv has moved src past what it converted, so the loop goes on from there with more
        // room.
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut short at the end.
        if (!replacement) return false;
        out.resize(done);
        out += replacement;
        done = out.size();
        out.resize(done + srcLeft * 2 + 8);
        // At least 1, so that the loop advances, and at most srcLeft, so that it stays inside the
        // input.
        const std::size_t skip = std::clamp<std::size_t>(badLength ? badLength({src, srcLeft}) : 1, 1, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(done);
    return true;
}

}  // namespace velmora
