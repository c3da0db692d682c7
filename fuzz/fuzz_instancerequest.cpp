// The single-instance request reader on random bytes: only the one request is taken.

#include "core/instancerequest.h"

using namespace velmora;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const auto request = ParseInstanceRequest(bytes);
    if (request.has_value() != (bytes == kRaiseRequestText)) __builtin_trap();
    return 0;
}
