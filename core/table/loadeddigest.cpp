/*
 * Spares a second read of a table's file: the digest kept in its stamp is reused while size and
 * modification time still match.
 */
#include "core/table/loadeddigest.h"

#include <sys/stat.h>

namespace velmora {

std::optional<FileDigest> UnchangedFileDigest(const HostCodeTable& table) {
    const std::string& path = table.TblFilePath();
    const FileStamp& stamp = table.LoadedStamp();
    struct stat st {};
    // A zero size counts as no stamp kept.
    if (path.empty() || stamp.size == 0 || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    if (static_cast<unsigned long long>(st.st_size) != stamp.size || st.st_mtim.tv_sec != stamp.mtimeSeconds ||
        st.st_mtim.tv_nsec != stamp.mtimeNanoseconds)
        return std::nullopt;
    return FileDigest{stamp.size, DigestHex(stamp.sha256)};
}

}  // namespace velmora
