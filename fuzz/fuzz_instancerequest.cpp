// The single-instance request reader on random bytes: only the two requests
// are taken, and an open request's path is exactly what a second start would send.

#include "core/system/instancerequest.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto request = ParseInstanceRequest(bytes);
    if (!request) {
        if (bytes == kRaiseRequestText) __builtin_trap();
        return 0;
    }
    if (request->kind == InstanceRequest::Kind::Raise) {
        if (bytes != kRaiseRequestText || !request->path.empty()) __builtin_trap();
        return 0;
    }
    // An open request: absolute, bounded, no zero byte inside, and sent back it is the same bytes.
    const std::string& path = request->path;
    if (path.empty() || path[0] != '/' || path.size() > kMaxInstancePathLength) __builtin_trap();
    if (OpenRequestText(path) != bytes) __builtin_trap();
    return 0;
}
