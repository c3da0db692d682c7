#include "core/system/posixfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace velmora {

void UniqueFd::Reset() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

ReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::string& out, int* error) {
    auto failed = [error](int e) {
        if (error) *error = e;
        return ReadResult::Failed;
    };
    // O_NONBLOCK: opening a FIFO must not wait for a writer, nor a read wait for data.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid()) return errno == ENOENT ? ReadResult::Missing : failed(errno);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) return failed(errno);
    if (!S_ISREG(st.st_mode)) return ReadResult::NotRegular;
    if (static_cast<unsigned long long>(st.st_size) > maxSize) return ReadResult::TooLarge;
    // One byte more than the file holds: a file that grew meanwhile is not taken half-read.
    const auto size = static_cast<std::size_t>(st.st_size);
    std::string data(size + 1, '\0');
    const long long got = ReadFull(fd.get(), data.data(), data.size());
    if (got < 0) return errno == EAGAIN ? ReadResult::NotRegular : failed(errno);
    if (static_cast<std::size_t>(got) > size) return ReadResult::TooLarge;
    data.resize(static_cast<std::size_t>(got));
    out = std::move(data);
    return ReadResult::Ok;
}

long long ReadFull(int fd, void* buffer, std::size_t count) {
    auto* p = static_cast<char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const std::size_t chunk = std::min<std::size_t>(count - done, SSIZE_MAX);
        const ssize_t n = ::read(fd, p + done, chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return -1;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    return static_cast<long long>(done);
}

namespace {

// Calls `write(p, n, done)` until all `count` bytes are written; EINTR is retried,
// a write that makes no progress is an error (EIO).
template <class Write>
bool WriteLoop(const void* buffer, std::size_t count, Write write) {
    const auto* p = static_cast<const char*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(p + done, count - done, done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool WriteFull(int fd, const void* buffer, std::size_t count) {
    return WriteLoop(buffer, count, [fd](const char* p, std::size_t n, std::size_t) { return ::write(fd, p, n); });
}

bool WriteFullAt(int fd, const void* buffer, std::size_t count, off_t offset) {
    return WriteLoop(buffer, count, [fd, offset](const char* p, std::size_t n, std::size_t done) {
        return ::pwrite(fd, p, n, offset + static_cast<off_t>(done));
    });
}

std::string ErrnoText(int error) {
    char buf[256];
    // GNU strerror_r returns the text, which may or may not be in buf.
    return ::strerror_r(error, buf, sizeof buf);
}

}  // namespace velmora
