#pragma once

// The one request a second start of the program sends to the running one.

#include <cstddef>
#include <optional>
#include <string_view>

namespace velmora {

enum class InstanceRequest { Raise };

// The bytes of a raise request, as written on the socket.
inline constexpr std::string_view kRaiseRequestText = "raise\n";

// Longest request read; a peer that sends more is cut off.
inline constexpr std::size_t kMaxInstanceRequestSize = 64;

// The request in `bytes` (all a peer sent before it hung up), or nullopt
// for anything else: other words, more bytes, a text cut short.
std::optional<InstanceRequest> ParseInstanceRequest(std::string_view bytes);

}  // namespace velmora
