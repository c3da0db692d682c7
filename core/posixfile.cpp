/*
 * Reads and replaces whole files through file descriptors, on top of two loops that carry on after
 * short transfers and interrupted calls. ReadWholeFile sizes its buffer from the open file and
 * fills it with ReadFull. ReplaceFileContents writes a temporary file beside the target with
 * WriteFull, then renames it into place, so the target name leads to the old contents or the new,
 * not to a mixture.
 */
#include "core/posixfile.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

void UniqueFd::Reset() {
    if (fd_ >= 0) ::close(fd_);
    // Forgetting the number keeps a second Reset from closing a descriptor that the system has
    // since handed out again.
    fd_ = -1;
}

ReadResult ReadWholeFile(const std::string& path, std::size_t maxSize, std::string& out) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer.
    UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) return errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    struct stat st {};
    // Asking the descriptor rather than the path makes the answer apply to the very file that is
    // read.
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return ReadResult::Failed;
    if (static_cast<unsigned long long>(st.st_size) > maxSize) return ReadResult::Failed;
    // One byte more than the file holds: a file that grew meanwhile is not taken half-read.
    const auto size = static_cast<std::size_t>(st.st_size);
    std::string data(size + 1, '\0');
    const long long got = ReadFull(fd.get(), data.data(), data.size());
    // For a 10-byte file 11 bytes are requested: getting 11 means it grew and fails, while fewer
    // than 10 is accepted and the string cut to fit.
    if (got < 0 || static_cast<std::size_t>(got) > size) return ReadResult::Failed;
    data.resize(static_cast<std::size_t>(got));
    out = std::move(data);
    return ReadResult::Ok;
}

bool ReplaceFileContents(const std::string& path, const std::string& data) {
    // Write where a symbolic link points, so the link itself stays.
    std::string target = path;
    // Used for a new file; fchmod applies it below, so the umask does not narrow it.
    mode_t mode = 0644;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (S_ISLNK(st.st_mode)) {
            char* real = ::realpath(path.c_str(), nullptr);
            if (!real) return false;
            target = real;
            std::free(real);
            // Until this call `st` describes the link itself; the type check and mode below need
            // the target's.
            if (::stat(target.c_str(), &st) != 0) return false;
        }
        if (!S_ISREG(st.st_mode)) return false;
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return false;
    }

    // The temporary file shares the target's directory because rename cannot cross file systems.
    std::string temp = target + ".XXXXXX";
    UniqueFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (!fd.valid()) return false;
    // mkostemp creates the file with mode 0600, hence the fchmod. The fsync precedes the rename so
    // that the target name is not given to data still unwritten.
    const bool ok = WriteFull(fd.get(), data.data(), data.size()) && ::fchmod(fd.get(), mode) == 0 &&
                    ::fsync(fd.get()) == 0;
    fd.Reset();
    if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
        ::unlink(temp.c_str());
        return false;
    }
    return true;
}

// A result below `count` means end of file; an error gives -1 even after some bytes have arrived.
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

bool WriteFull(int fd, const void* buffer, std::size_t count) {
    const auto* p = static_cast<const char*>(buffer);
    while (count > 0) {
        const ssize_t n = ::write(fd, p, count);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A write of nothing would repeat forever, and it sets no errno, so one is supplied for
        // the caller.
        if (n == 0) {
            errno = EIO;
            return false;
        }
        p += n;
        count -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string ErrnoText(int error) {
    char buf[256];
    // GNU strerror_r returns the text, which may or may not be in buf.
    return ::strerror_r(error, buf, sizeof buf);
}

}  // namespace velmora
