/*
 * Writes and reads the bytes of an instance request; both directions apply the same path check, so
 * the reader takes no path the writer would refuse.
 */
#include "core/system/instancerequest.h"

namespace velmora {
namespace {

bool IsCarriedPath(std::string_view path) {
    return !path.empty() && path.front() == '/' && path.size() <= kMaxInstancePathLength &&
           path.find('\0') == std::string_view::npos;
}

}  // namespace

std::string OpenRequestText(std::string_view path) {
    if (!IsCarriedPath(path)) return {};
    std::string text(kOpenRequestHead);
    text += path;
    text += '\0';
    return text;
}

std::optional<InstanceRequest> ParseInstanceRequest(std::string_view bytes) {
    if (bytes.size() > kMaxInstanceRequestSize) return std::nullopt;
    if (bytes == kRaiseRequestText) return InstanceRequest{};
    if (!bytes.starts_with(kOpenRequestHead) || !bytes.ends_with('\0')) return std::nullopt;
    // The head ends in a newline, so bytes passing both tests are longer than the head and the
    // length cannot wrap; "open\n/a" with its zero byte is 8 bytes, giving 8 - 5 - 1 = 2.
    const std::string_view path = bytes.substr(kOpenRequestHead.size(), bytes.size() - kOpenRequestHead.size() - 1);
    if (!IsCarriedPath(path)) return std::nullopt;
    return InstanceRequest{InstanceRequest::Kind::Open, std::string(path)};
}

}  // namespace velmora
