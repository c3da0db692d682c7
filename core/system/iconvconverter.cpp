/*
 * Runs text through one iconv descriptor, which the object owns and closes. The descriptor carries
 * shift state between calls, so each conversion first resets it. The one-shot form wraps the
 * appending form, whose loop alternates between converting as far as iconv gets, growing the
 * buffer, and replacing a bad sequence.
 */
#include "core/system/iconvconverter.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace velmora {

IconvConverter::~IconvConverter() {
    if (ok()) iconv_close(m_cd);
}

std::optional<std::string> IconvConverter::Convert(std::string_view in, const char* replacement, BadLength badLength,
                                                   std::size_t maxBad) {
    std::string out;
    if (!ConvertAppending(out, in, replacement, badLength, maxBad)) return std::nullopt;
    return out;
}

bool IconvConverter::ConvertsWhole(std::string_view in) {
    if (!ok() || in.size() > 16) return false;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    char out[96];
    char* src = const_cast<char*>(in.data());
    char* dst = out;
    std::size_t srcLeft = in.size(), dstLeft = sizeof out;
    // A sequence cut short at the end also makes iconv return -1, so half a character does not
    // count as whole.
    return iconv(m_cd, &src, &srcLeft, &dst, &dstLeft) != static_cast<std::size_t>(-1) && srcLeft == 0;
}

bool IconvConverter::ConvertAppending(std::string& out, std::string_view in, const char* replacement,
                                      BadLength badLength, std::size_t maxBad) {
    if (!ok()) return false;
    iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    // The room only ever doubles: growing it per bad sequence made text full of them quadratic.
    std::size_t done = out.size();
    out.resize(done + in.size() * 2 + 8);
    auto reserve = [&](std::size_t needed) {
        if (out.size() - done < needed) out.resize(std::max(out.size() * 2, done + needed));
    };
    char* src = const_cast<char*>(in.data());
    std::size_t srcLeft = in.size();
    std::size_t bad = 0;
    while (srcLeft > 0) {
        // Taken anew each round, because growing the string may have moved its bytes.
        char* dst = out.data() + done;
        std::size_t dstLeft = out.size() - done;
        const std::size_t r = iconv(m_cd, &src, &srcLeft, &dst, &dstLeft);
        // Counts what iconv wrote before it stopped, so output ahead of a bad sequence is kept.
        done = out.size() - dstLeft;
        if (r != static_cast<std::size_t>(-1)) break;
        if (errno == E2BIG) {
            reserve(out.size());
            continue;
        }
        // EILSEQ, or EINVAL for a sequence cut short at the end.
        if (!replacement || ++bad > maxBad) {
            out.resize(done);
            return false;
        }
        const std::size_t extra = std::strlen(replacement);
        reserve(extra);
        std::memcpy(out.data() + done, replacement, extra);
        done += extra;
        // At least one byte is skipped, so the loop always moves on, and at most what is left, so
        // srcLeft cannot wrap below zero.
        const std::size_t skip = std::clamp<std::size_t>(badLength ? badLength({src, srcLeft}) : 1, 1, srcLeft);
        src += skip;
        srcLeft -= skip;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
    }
    out.resize(done);
    return true;
}

}  // namespace velmora
