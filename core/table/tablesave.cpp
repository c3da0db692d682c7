#include "core/table/tablesave.h"

#include "core/system/posixfile.h"
#include "core/system/safefile.h"
#include "core/system/sha256.h"
#include "res/strings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <filesystem>

namespace velmora {
namespace {

// Copies `from` (from its current position to its end) to `to`, into the digest; the bytes copied, or -1.
long long CopyRest(int from, int to, Sha256& sha) {
    char buffer[65536];
    long long total = 0;
    for (;;) {
        const long long n = ReadFull(from, buffer, sizeof buffer);
        if (n < 0) return -1;
        if (n == 0) return total;
        if (!WriteFull(to, buffer, static_cast<std::size_t>(n))) return -1;
        sha.Update({buffer, static_cast<std::size_t>(n)});
        total += n;
    }
}

}  // namespace

bool FileChangedSince(const std::string& path, const FileStamp& stamp) {
    const UniqueFd fd(OpenTblFile(path));
    if (!fd.valid()) return true;
    const auto now = StampOfFile(fd.get());
    return !now || !now->SameContents(stamp);
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    return std::filesystem::absolute(a, ea) == std::filesystem::absolute(b, eb);
}

std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, const std::string& source,
                                                const std::string& target) {
    const auto failed = [&target](const std::string& why) { return Message(IDS_TBL_SAVE_FAILED, {target, why}); };
    const UniqueFd in(OpenTblFile(source));
    const auto& bytes = table.FileHostCodeBytes();
    if (!in.valid() || ::lseek(in.get(), static_cast<off_t>(bytes.size()), SEEK_SET) < 0)
        return Message(IDS_TBL_SOURCE_UNREADABLE, {source, ErrnoText(errno)});
    SafeFile out;
    if (!out.Open(target)) return failed(out.Error());
    Sha256 sha;
    if (!WriteFull(out.Fd(), bytes.data(), bytes.size())) return failed(ErrnoText(errno));
    sha.Update({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    const long long rest = CopyRest(in.get(), out.Fd(), sha);
    if (rest < 0) return failed(ErrnoText(errno));
    if (!out.Commit()) return failed(out.Error());
    FileStamp stamp;
    stamp.size = bytes.size() + static_cast<unsigned long long>(rest);
    stamp.sha256 = sha.Finish();
    struct stat st {};
    if (::stat(out.TargetPath().c_str(), &st) == 0) {
        stamp.mtimeSeconds = st.st_mtim.tv_sec;
        stamp.mtimeNanoseconds = st.st_mtim.tv_nsec;
    }
    return stamp;
}

std::string BackupPathOf(const std::string& path) { return path + "~"; }

std::optional<Message> WriteBackup(const std::string& path) {
    const std::string backup = BackupPathOf(path);
    const UniqueFd in(OpenTblFile(path));
    if (!in.valid()) return Message(IDS_TBL_SOURCE_UNREADABLE, {path, ErrnoText(errno)});
    SafeFile out;
    Sha256 unused;
    if (!out.Open(backup)) return Message(IDS_BACKUP_FAILED, {backup, out.Error()});
    if (CopyRest(in.get(), out.Fd(), unused) < 0) return Message(IDS_BACKUP_FAILED, {backup, ErrnoText(errno)});
    if (!out.Commit()) return Message(IDS_BACKUP_FAILED, {backup, out.Error()});
    return std::nullopt;
}

}  // namespace velmora
