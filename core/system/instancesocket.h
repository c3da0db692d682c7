#pragma once

// The local socket a second start of the program reaches the running one by:
// a Unix-domain stream socket in the private instance folder. The running
// instance listens and reads each peer's request without ever waiting on it;
// a second start connects, writes its request and hangs up. The request
// itself is core/system/instancerequest.h; what to do with it is the caller's.

#include "core/system/posixfile.h"

#include <string>
#include <string_view>

namespace velmora {

// A listening socket at `path`, non-blocking, or an invalid one (errno set)
// when it cannot be made (the path does not fit a socket address, the folder
// is not there). A socket file already at `path` is removed first: the caller
// holds the instance lock, so it was left by an instance that died.
UniqueFd ListenInstanceSocket(const std::string& path);

// The next waiting peer of `listener`, non-blocking, or an invalid descriptor
// when none waits. A peer running as another user is refused (closed here).
UniqueFd AcceptInstancePeer(int listener);

// Connects to the socket at `path` and sends `request` whole, waiting at most
// `timeoutMs` for each step. False when no one listens there or the request
// could not be sent in time.
bool SendInstanceRequest(const std::string& path, std::string_view request, int timeoutMs);

// The bytes one peer sends before it hangs up, read as they come and never
// more than kMaxInstanceRequestSize of them.
class InstanceRequestReader {
public:
    enum class State {
        Reading,  // the peer may send more
        Ended,    // the peer hung up: Received() is all it sent
        CutOff,   // it sent too much, or the socket failed: no request
    };

    // Reads what `fd` (non-blocking) holds now.
    State ReadFrom(int fd);
    const std::string& Received() const { return m_received; }

private:
    std::string m_received;
    State m_state = State::Reading;
};

}  // namespace velmora
