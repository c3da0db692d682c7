#pragma once

// The one request a second start of the program sends to the running one:
// come to the front, or load a table file and come to the front. The file's
// path is data: it is only ever handed to a load, never run or expanded.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

struct InstanceRequest {
    enum class Kind { Raise, Open };
    Kind kind = Kind::Raise;
    std::string path;  // Open: the absolute path of the table file

    friend bool operator==(const InstanceRequest&, const InstanceRequest&) = default;
};

// The bytes of a raise request, as written on the socket.
inline constexpr std::string_view kRaiseRequestText = "raise\n";
// An open request: these bytes, the path, and one zero byte that ends it.
inline constexpr std::string_view kOpenRequestHead = "open\n";

// The longest path an open request carries (PATH_MAX less its zero byte).
inline constexpr std::size_t kMaxInstancePathLength = 4095;

// Longest request read; a peer that sends more is cut off.
inline constexpr std::size_t kMaxInstanceRequestSize = kOpenRequestHead.size() + kMaxInstancePathLength + 1;

// The bytes of an open request for `path`; empty for a path no request may
// carry (not absolute, longer than kMaxInstancePathLength, holding a zero byte).
std::string OpenRequestText(std::string_view path);

// The request in `bytes` (all a peer sent before it hung up), or nullopt
// for anything else: other words, more bytes, a text cut short, a path that
// OpenRequestText would not have sent.
std::optional<InstanceRequest> ParseInstanceRequest(std::string_view bytes);

}  // namespace velmora
