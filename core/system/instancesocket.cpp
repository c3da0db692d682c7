#include "core/system/instancesocket.h"

#include "core/system/instancerequest.h"

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/time.h>
#include <sys/un.h>
#include <unistd.h>

namespace velmora {
namespace {

// The address of `path`; false when it does not fit, with its zero byte.
bool SocketAddress(const std::string& path, sockaddr_un& address) {
    address = {};
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path || path.find('\0') != std::string::npos) {
        errno = ENAMETOOLONG;
        return false;
    }
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// The peer of `fd` runs under our own user id (the private folder already
// says so; this makes it certain).
bool PeerIsSameUser(int fd) {
    ucred cred{};
    socklen_t len = sizeof cred;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace

UniqueFd ListenInstanceSocket(const std::string& path) {
    sockaddr_un address{};
    if (!SocketAddress(path, address)) return {};
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) return {};
    ::unlink(path.c_str());
    // Only the user can reach into the private folder, so the socket needs no mode of its own.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd.get(), SOMAXCONN) != 0) {
        return {};
    }
    return fd;
}

UniqueFd AcceptInstancePeer(int listener) {
    for (;;) {
        UniqueFd peer(::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
        if (!peer.valid()) {
            if (errno == EINTR || errno == ECONNABORTED) continue;
            return {};
        }
        if (PeerIsSameUser(peer.get())) return peer;
    }
}

bool SendInstanceRequest(const std::string& path, std::string_view request, int timeoutMs) {
    sockaddr_un address{};
    if (!SocketAddress(path, address)) return false;
    const UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return false;
    // The connect (to a listener whose queue is full) and each send wait at most this long.
    const timeval timeout{timeoutMs / 1000, (timeoutMs % 1000) * 1000};
    if (::setsockopt(fd.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout) != 0 ||
        ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        return false;
    }
    while (!request.empty()) {
        const ssize_t n = ::send(fd.get(), request.data(), request.size(), MSG_NOSIGNAL);
        if (n > 0)
            request.remove_prefix(static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return false;
    }
    return true;  // closing the descriptor hangs up: the request is complete
}

InstanceRequestReader::State InstanceRequestReader::ReadFrom(int fd) {
    char buffer[1024];
    while (m_state == State::Reading) {
        // One byte more than a request may hold tells a longer one.
        const std::size_t room = kMaxInstanceRequestSize + 1 - m_received.size();
        const ssize_t n = ::read(fd, buffer, room < sizeof buffer ? room : sizeof buffer);
        if (n > 0) {
            m_received.append(buffer, static_cast<std::size_t>(n));
            if (m_received.size() > kMaxInstanceRequestSize) m_state = State::CutOff;
        } else if (n == 0) {
            m_state = State::Ended;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            break;
        } else if (errno != EINTR) {
            m_state = State::CutOff;
        }
    }
    return m_state;
}

}  // namespace velmora
