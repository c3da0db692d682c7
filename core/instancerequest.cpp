/*
 * Accepts exactly the raise text, its final newline included, and answers nullopt to other input.
 */
#include "core/instancerequest.h"

namespace velmora {

std::optional<InstanceRequest> ParseInstanceRequest(std::string_view bytes) {
    if (bytes.size() > kMaxInstanceRequestSize) return std::nullopt;
    if (bytes == kRaiseRequestText) return InstanceRequest::Raise;
    return std::nullopt;
}

}  // namespace velmora
