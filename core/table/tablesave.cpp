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
    SafeFile::Ownership owner = SafeFile::OwnershipAfterSave(st);
    owner.mode &= 0777;
    if (!out.OpenReplacing(backup, owner)) return Message(IDS_BACKUP_FAILED, {backup, out.Error()});
    Sha256 unused;
    if (CopyRest(in, out.Fd(), unused) < 0) return Message(IDS_BACKUP_FAILED, {backup, ErrnoText(errno)});
    return std::nullopt;
}

std::string DirOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Why the copy kept as `name` cannot be moved or replaced by this user: another
// user's file in a folder whose sticky bit keeps it theirs. Nothing when it can.
std::optional<Message> StaleCopyRefusal(const std::string& name) {
    struct stat st {
    }, dir{};
    if (::lstat(name.c_str(), &st) != 0 || ::geteuid() == 0 || st.st_uid == ::geteuid()) return std::nullopt;
    if (::stat(DirOf(name).c_str(), &dir) != 0 || !(dir.st_mode & S_ISVTX) || dir.st_uid == ::geteuid())
        return std::nullopt;
    return Message(IDS_BACKUP_OF_ANOTHER_USER, {name});
}

// The copies kept, moved one name down to make room for the newest, and moved back.
class BackupGenerations {
public:
    explicit BackupGenerations(const std::vector<std::string>& names)
        : m_names(names), m_spare(names.back() + ".velmora-old") {}

    // Moves each copy one name down, the last to the spare name; false (errno set) when one cannot be.
    bool Shift() {
        ::unlink(m_spare.c_str());
        for (std::size_t i = m_names.size(); i-- > 0;) {
            const std::string& to = i + 1 < m_names.size() ? m_names[i + 1] : m_spare;
            struct stat st {};
            if (::lstat(m_names[i].c_str(), &st) != 0) continue;
            if (::rename(m_names[i].c_str(), to.c_str()) != 0) return false;
            m_moved.push_back(i);
        }
        return true;
    }
    // Moves the copies back where they were (the newest name is free again).
    void Restore() {
        for (auto it = m_moved.rbegin(); it != m_moved.rend(); ++it) {
            const std::string& from = *it + 1 < m_names.size() ? m_names[*it + 1] : m_spare;
            ::rename(from.c_str(), m_names[*it].c_str());
        }
        m_moved.clear();
    }
    // The save is done: the copy past the last goes.
    void Done() { ::unlink(m_spare.c_str()); }

private:
    std::vector<std::string> m_names;
    std::string m_spare;
    std::vector<std::size_t> m_moved;  // the generations moved, in the order they were
};

}  // namespace

std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, std::string_view tail,
                                                const std::string& target, const std::vector<std::string>& backups,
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

    // The copy of the file as it is now, made ready; put in place just before the table.
    SafeFile copy;
    bool backingUp = false;
    if (!backups.empty()) {
        const UniqueFd in(OpenTblFile(target));
        if (in.valid()) {
            for (const std::string& name : backups)
                if (auto refused = StaleCopyRefusal(name)) return *refused;
            if (auto refused = PrepareBackup(in.get(), backups.front(), copy)) return *refused;
            backingUp = true;
        } else if (errno != ENOENT) {
            return Message(IDS_TBL_SOURCE_UNREADABLE, {target, ErrnoText(errno)});
        }
    }
    // The new table synced, then its record, then the copies moved and the table in place.
    if (!out.Sync()) return failed(out.Error());
    const bool recorded = record && target != kStandardOutputName;
    if (recorded) {
        if (auto refused = record->Record(out.TargetPath(), stamp)) {
            out.Cancel();
            return *refused;
        }
    }
    std::optional<BackupGenerations> generations;
    if (backingUp) {
        generations.emplace(backups);
        std::optional<Message> refused;
        if (!generations->Shift())
            refused = Message(IDS_BACKUP_FAILED, {backups.front(), ErrnoText(errno)});
        else if (!copy.Commit())
            refused = Message(IDS_BACKUP_FAILED, {backups.front(), copy.Error()});
        if (refused) {
            generations->Restore();
            out.Cancel();
            if (recorded) record->Unrecord();
            return *refused;
        }
    }
    if (!out.Commit()) {
        if (recorded) record->Unrecord();
        if (generations) {
            ::unlink(backups.front().c_str());
            generations->Restore();
        }
        return failed(out.Error());
    }
    if (generations) generations->Done();
    struct stat st {};
    if (::stat(out.TargetPath().c_str(), &st) == 0) {
        stamp.mtimeSeconds = st.st_mtim.tv_sec;
        stamp.mtimeNanoseconds = st.st_mtim.tv_nsec;
    }
    return stamp;
}

std::variant<FileStamp, Message> WriteTableFile(const HostCodeTable& table, std::string_view tail,
                                                const std::string& target, const std::string& backup,
                                                TableWriteRecord* record) {
    return WriteTableFile(table, tail, target, backup.empty() ? std::vector<std::string>() : std::vector{backup},
                          record);
}

std::string BackupPathOf(const std::string& path) { return path + "~"; }

std::vector<std::string> BackupPathsOf(const std::string& path, int generations) {
    if (generations <= 0) return {};
    if (generations == 1) return {BackupPathOf(path)};
    std::vector<std::string> names;
    for (int i = 1; i <= generations; ++i) names.push_back(path + ".~" + std::to_string(i) + "~");
    return names;
}

}  // namespace velmora
