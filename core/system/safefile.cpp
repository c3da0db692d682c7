#include "core/system/safefile.h"

#include "core/system/posixfile.h"
#include "core/system/sha256.h"
#include "res/strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <random>

namespace velmora {
namespace {

constexpr std::string_view kTempSuffix = ".velmora-new";
constexpr std::size_t kMaxNameBytes = NAME_MAX;  // one name in a folder, as every Linux file system takes it

std::string DirName(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The name beside `target` with `suffix` added: the target's own name where that
// fits a folder entry; else its head, cut (on a character's first byte) to leave
// room for a digest of the whole name and the suffix, so that two long names
// with the same head never share a temporary name.
std::string TempName(const std::string& target, std::string_view suffix) {
    const auto slash = target.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string_view name = std::string_view(target).substr(nameStart);
    if (name.size() + suffix.size() <= kMaxNameBytes) return target + std::string(suffix);
    const std::string digest = "." + Sha256Hex(name).substr(0, 16);
    std::size_t keep = kMaxNameBytes - digest.size() - suffix.size();
    while (keep > 0 && (static_cast<unsigned char>(name[keep]) & 0xC0) == 0x80) --keep;
    return target.substr(0, nameStart) + std::string(name.substr(0, keep)) + digest + std::string(suffix);
}

// Whether the user may write the existing file: 0, or the error number. Root may
// write anything, so for root the mode bits decide: a file nobody may write is
// left alone.
int WriteAccess(const std::string& path, const struct stat& st) {
    if (::geteuid() == 0) return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) ? 0 : EACCES;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0 ? 0 : errno;
}

// The target behind `path`: the file a symbolic link names, or `path` itself.
// `exists` tells whether it is there; a target that is there but no regular file
// is refused.
struct Target {
    std::string path;
    bool exists = false;
    struct stat st {};
    int error = 0;            // an error number, or
    bool notRegular = false;  // the refusal
};

Target Resolve(const std::string& path) {
    Target t;
    t.path = path;
    if (::lstat(path.c_str(), &t.st) != 0) {
        if (errno != ENOENT) t.error = errno;
        return t;
    }
    if (S_ISLNK(t.st.st_mode)) {
        char* real = ::realpath(path.c_str(), nullptr);
        if (!real) {
            t.error = errno;
            return t;
        }
        t.path = real;
        std::free(real);
        if (::stat(t.path.c_str(), &t.st) != 0) {
            t.error = errno;
            return t;
        }
    }
    t.exists = true;
    t.notRegular = !S_ISREG(t.st.st_mode);
    return t;
}

// A named temporary file beside `target`, for folders without unnamed ones.
int CreateNamedTemp(const std::string& target, mode_t mode, std::string& name) {
    std::random_device random;
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = TempName(target, ".velmora-" + std::to_string(random() % 1000000));
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

// Whether the file `st` (not ours) is a table a team shares that we may replace
// as a member: writable by its group, one of ours, in a folder that group (or
// anyone) may write and whose sticky bit does not keep others' files.
bool SharedWithUs(const std::string& target, const struct stat& st) {
    if (!(st.st_mode & S_IWGRP) || !InMyGroups(st.st_gid)) return false;
    struct stat dir {};
    if (::stat(DirName(target).c_str(), &dir) != 0) return false;
    const bool groupMayWrite = (dir.st_gid == st.st_gid && (dir.st_mode & S_IWGRP)) || (dir.st_mode & S_IWOTH);
    const bool sticky = (dir.st_mode & S_ISVTX) && dir.st_uid != ::geteuid();
    return groupMayWrite && !sticky;
}

}  // namespace

bool InMyGroups(unsigned gid) {
    if (gid == ::getegid()) return true;
    const int count = ::getgroups(0, nullptr);
    if (count <= 0) return false;
    std::vector<gid_t> groups(static_cast<std::size_t>(count));
    const int got = ::getgroups(count, groups.data());
    for (int i = 0; i < got; ++i)
        if (groups[static_cast<std::size_t>(i)] == gid) return true;
    return false;
}

SafeFile::Ownership SafeFile::OwnershipAfterSave(const struct stat& st) {
    const bool ours = ::geteuid() == 0 || st.st_uid == ::geteuid();
    return {ours ? static_cast<unsigned>(st.st_uid) : static_cast<unsigned>(::geteuid()),
            static_cast<unsigned>(st.st_gid), static_cast<unsigned>(st.st_mode & (ours ? 07777 : 02777))};
}

bool SafeFile::Fail(int error) { return Fail(ErrnoText(error)); }

bool SafeFile::Fail(std::string text) {
    Cancel();
    m_error = std::move(text);
    return false;
}

bool SafeFile::Open(const std::string& path) {
    Cancel();
    m_error.clear();
    if (path == kStandardOutputName) {
        m_stdout = true;
        m_fd = STDOUT_FILENO;
        return true;
    }
    const Target target = Resolve(path);
    m_target = target.path;
    if (target.error) return Fail(target.error);
    if (target.notRegular) return Fail(LoadString(IDS_NOT_A_REGULAR_FILE));
    if (target.exists) {
        if (const int e = WriteAccess(target.path, target.st)) return Fail(e);
        // A replacement would be a new node: the file's other names would keep the old
        // contents. Rewriting it in place instead could be cut short by a kill, which
        // breaks "whole or not at all"; so it is not written at all.
        if (target.st.st_nlink > 1) return Fail(LoadString(IDS_FILE_HARD_LINKED));
    }

    // Private while it is written when it replaces a file; a new file takes the umask.
    const mode_t mode = target.exists ? 0600 : 0666;
    m_fd = ::open(DirName(m_target).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        m_fd = CreateNamedTemp(m_target, mode, m_tempName);
    if (m_fd < 0) return Fail(errno);

    if (target.exists) {
        struct stat mine {};
        if (::fstat(m_fd, &mine) != 0) return Fail(errno);
        // The owner first: changing it may clear the set-id bits that the mode then restores.
        // A file whose owner the new one cannot take is not replaced (see above), unless
        // it is a team's: then the one who saves becomes its owner, its group and mode stay.
        const bool shared = ::geteuid() != 0 && target.st.st_uid != ::geteuid() && SharedWithUs(m_target, target.st);
        const Ownership owner = shared ? OwnershipAfterSave(target.st)
                                       : Ownership{static_cast<unsigned>(target.st.st_uid),
                                                   static_cast<unsigned>(target.st.st_gid), target.st.st_mode & 07777};
        if ((mine.st_uid != owner.uid || mine.st_gid != owner.gid) && ::fchown(m_fd, owner.uid, owner.gid) != 0)
            return Fail(LoadString(IDS_FILE_OWNER_NOT_KEPT));
        if (::fchmod(m_fd, owner.mode) != 0) return Fail(errno);
    }
    return true;
}

bool SafeFile::OpenReplacing(const std::string& path, const Ownership& owner) {
    Cancel();
    m_error.clear();
    m_target = path;
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode)) return Fail(LoadString(IDS_NOT_A_REGULAR_FILE));
    } else if (errno != ENOENT) {
        return Fail(errno);
    }
    m_fd = ::open(DirName(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL))
        m_fd = CreateNamedTemp(path, 0600, m_tempName);
    if (m_fd < 0) return Fail(errno);
    m_replaceName = true;
    struct stat mine {};
    if (::fstat(m_fd, &mine) != 0) return Fail(errno);
    if ((mine.st_uid != owner.uid || mine.st_gid != owner.gid) && ::fchown(m_fd, owner.uid, owner.gid) != 0)
        return Fail(LoadString(IDS_FILE_OWNER_NOT_KEPT));
    if (::fchmod(m_fd, owner.mode & 07777) != 0) return Fail(errno);
    return true;
}

bool SafeFile::Sync() {
    if (m_fd < 0) return Fail(EBADF);
    if (m_stdout || m_synced) return true;
    if (::fsync(m_fd) != 0) return Fail(errno);
    m_synced = true;
    return true;
}

bool SafeFile::Commit() {
    if (m_fd < 0) return Fail(EBADF);
    if (m_stdout) {
        m_fd = -1;
        m_stdout = false;
        return true;
    }
    if (!Sync()) return false;
    m_synced = false;
    if (m_tempName.empty()) {
        // Named for the instant before the rename, under a name the next write reuses.
        m_tempName = TempName(m_target, kTempSuffix);
        if (::unlink(m_tempName.c_str()) != 0 && errno != ENOENT) {
            m_tempName.clear();
            return Fail(errno);
        }
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        if (::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, m_tempName.c_str(), AT_SYMLINK_FOLLOW) != 0 &&
            ::linkat(m_fd, "", AT_FDCWD, m_tempName.c_str(), AT_EMPTY_PATH) != 0) {
            const int e = errno;
            m_tempName.clear();
            return Fail(e);
        }
    }
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0) return Fail(errno);
    // The target may have changed since it was checked: never replace anything else.
    if (m_replaceName) {
        struct stat st {};
        if (::lstat(m_target.c_str(), &st) == 0 && !S_ISREG(st.st_mode) && !S_ISLNK(st.st_mode))
            return Fail(LoadString(IDS_NOT_A_REGULAR_FILE));
    } else {
        const Target now = Resolve(m_target);
        if (now.error) return Fail(now.error);
        if (now.notRegular) return Fail(LoadString(IDS_NOT_A_REGULAR_FILE));
        if (now.exists && now.st.st_nlink > 1) return Fail(LoadString(IDS_FILE_HARD_LINKED));
    }
    if (::rename(m_tempName.c_str(), m_target.c_str()) != 0) return Fail(errno);
    m_tempName.clear();
    // The rename itself reaches the disk with its folder.
    UniqueFd dir(::open(DirName(m_target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());
    return true;
}

void SafeFile::Cancel() {
    m_replaceName = false;
    m_synced = false;
    if (m_stdout) {
        m_stdout = false;
        m_fd = -1;
    }
    if (m_fd >= 0) ::close(std::exchange(m_fd, -1));
    if (!m_tempName.empty()) ::unlink(m_tempName.c_str());
    m_tempName.clear();
}

bool WriteFileContents(const std::string& path, std::string_view data, std::string* error) {
    SafeFile file;
    std::string why;
    bool ok = false;
    if (!file.Open(path)) {
        why = file.Error();
    } else if (!WriteFull(file.Fd(), data.data(), data.size())) {
        why = ErrnoText(errno);
    } else if (!(ok = file.Commit())) {
        why = file.Error();
    }
    if (!ok && error) *error = std::move(why);
    return ok;
}

std::optional<Message> StandardOutputIsInput(const std::vector<std::string>& inputs) {
    struct stat out {};
    if (::fstat(STDOUT_FILENO, &out) != 0 || !S_ISREG(out.st_mode)) return std::nullopt;
    for (const std::string& input : inputs) {
        struct stat in {};
        const int got = input == kStandardOutputName ? ::fstat(STDIN_FILENO, &in) : ::stat(input.c_str(), &in);
        if (got == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return Message(IDS_CLI_STDOUT_IS_INPUT, {input});
    }
    return std::nullopt;
}

void RemoveLeftoverTemporary(const std::string& path) {
    const Target target = Resolve(path);
    if (target.error == 0 && !target.notRegular) ::unlink(TempName(target.path, kTempSuffix).c_str());
}

}  // namespace velmora
