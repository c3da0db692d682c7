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

bool FileGone(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) != 0 && errno == ENOENT;
}

bool SameFile(const std::string& a, const std::string& b) {
    struct stat sa {
    }, sb{};
    if (::stat(a.c_str(), &sa) == 0 && ::stat(b.c_str(), &sb) == 0)
        return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    std::error_code ea, eb;
    return std::filesystem::absolute(a, ea) == std::filesystem::absolute(b, eb);
}

namespace {

// Makes the copy of the file open on `in` that is to be kept as `backup`,
// ready to be put in place; the message when it cannot be.
std::optional<Message> PrepareBackup(int in, const std::string& backup, SafeFile& out) {
    struct stat st {};
    if (::fstat(in, &st) != 0) return Message(IDS_BACKUP_FAILED, {backup, ErrnoText(errno)});
    if (!out.OpenReplacing(backup, {st.st_uid, st.st_gid, st.st_mode & 0777}))
        return Message(IDS_BACKUP_FAILED, {backup, out.Error()});
    Sha256 unused;
    if (CopyRest(in, out.Fd(), unused) < 0) return Message(IDS_BACKUP_FAILED, {backup, ErrnoText(errno)});
    return std::nullopt;
}

}  // namespace

std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, std::string_view tail,
                                                const std::string& target, const std::string& backup,
                                                TableWriteRecord* record) {
    const auto failed = [&target](const std::string& why) { return Message(IDS_TBL_SAVE_FAILED, {target, why}); };
    const auto& bytes = table.FileHostCodeBytes();
    SafeFile out;
    if (!out.Open(target)) return failed(out.Error());
    Sha256 sha;
    if (!WriteFull(out.Fd(), bytes.data(), bytes.size()) || !WriteFull(out.Fd(), tail.data(), tail.size()))
        return failed(ErrnoText(errno));
    sha.Update({reinterpret_cast<const char*>(bytes.data()), bytes.size()});
    sha.Update(tail);
    FileStamp stamp;
    stamp.size = bytes.size() + tail.size();
    stamp.sha256 = sha.Finish();

    // The copy of the file as it is now, put in place just before the table.
    SafeFile copy;
    bool backedUp = false;
    if (!backup.empty()) {
        const UniqueFd in(OpenTblFile(target));
        if (in.valid()) {
            if (auto refused = PrepareBackup(in.get(), backup, copy)) return *refused;
            if (!copy.Commit()) return Message(IDS_BACKUP_FAILED, {backup, copy.Error()});
            backedUp = true;
        } else if (errno != ENOENT) {
            return Message(IDS_TBL_SOURCE_UNREADABLE, {target, ErrnoText(errno)});
        }
    }
    // The new table synced, then its record, then the table in place.
    const bool recorded = record && target != kStandardOutputName;
    if (recorded) {
        if (!out.Sync()) {
            if (backedUp) ::unlink(backup.c_str());
            return failed(out.Error());
        }
        if (auto refused = record->Record(out.TargetPath(), stamp)) {
            out.Cancel();
            if (backedUp) ::unlink(backup.c_str());
            return *refused;
        }
    }
    if (!out.Commit()) {
        if (recorded) record->Unrecord();
        if (backedUp) ::unlink(backup.c_str());
        return failed(out.Error());
    }
    struct stat st {};
    if (::stat(out.TargetPath().c_str(), &st) == 0) {
        stamp.mtimeSeconds = st.st_mtim.tv_sec;
        stamp.mtimeNanoseconds = st.st_mtim.tv_nsec;
    }
    return stamp;
}

std::string BackupPathOf(const std::string& path) { return path + "~"; }

}  // namespace velmora
