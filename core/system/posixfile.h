#pragma once

// Small POSIX file helpers shared by the core: an owning descriptor, whole-file
// reads, full reads and writes, and the system's text for an error number.
// Files are written through core/system/safefile.h.

#include <string>
#include <utility>

#include <sys/types.h>

namespace velmora {

// An owned file descriptor, closed on destruction.
class UniqueFd {
public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : m_fd(fd) {}
    ~UniqueFd() { Reset(); }
    UniqueFd(UniqueFd&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept {
        if (this != &other) {
            Reset();
            m_fd = std::exchange(other.m_fd, -1);
        }
        return *this;
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return m_fd; }
    bool valid() const { return m_fd >= 0; }
    void Reset();
    // Gives up ownership and returns the descriptor.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd = -1;
};

enum class ReadResult { Ok, Missing, Failed, NotRegular, TooLarge };

// Reads the regular file at `path` whole into `out`, never waiting: it is opened
// non-blocking (a FIFO does not wait for a writer, a file like /proc/kmsg does
// not wait for more) and only a regular file is read, at most `maxSize` bytes
// of it. Missing when it does not exist; NotRegular when it is a device, FIFO,
// socket or folder, or a read of it would wait; TooLarge when it holds, or gives, more than `maxSize` bytes
// or more than its size says (a file that grew, or one of the kernel's files
// that say 0); Failed, with `error` set when given, when it cannot be opened or read.
ReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::string& out, int* error = nullptr);

// Reads up to `count` bytes, retrying short reads until end of file; returns
// the count obtained, or -1 on an error (errno set).
long long ReadFull(int fd, void* buffer, std::size_t count);

// Writes all `count` bytes; false on an error or a write that made no progress (errno set).
bool WriteFull(int fd, const void* buffer, std::size_t count);
// The same at file offset `offset`, leaving the descriptor's position alone.
bool WriteFullAt(int fd, const void* buffer, std::size_t count, off_t offset);

// The system's text for error number `error`.
std::string ErrnoText(int error);

}  // namespace velmora
