/*
 * Turns the outcome of ReadWholeFile into the file's text or a message to show; only a missing
 * file can pass as empty text, and only when the caller asks for it.
 */
#include "core/system/textfile.h"

#include "core/system/posixfile.h"
#include "res/strings.h"

#include <cerrno>

namespace velmora {

std::variant<std::string, Message> ReadTextFile(const std::string& path, std::size_t maxSize, int tooLargeId,
                                                bool missingIsEmpty) {
    std::string text;
    int error = 0;
    switch (ReadWholeFile(path, maxSize, text, &error)) {
        case ReadResult::Ok: break;
        case ReadResult::TooLarge: {
            Message m(tooLargeId, {static_cast<long long>(maxSize)});
            m.detail = path;
            return m;
        }
        case ReadResult::Missing:
            if (missingIsEmpty) return std::string();
            return Message(IDS_IMPORT_READ_FAILED, {path, ErrnoText(ENOENT)});
        // Like Missing, this outcome has a fixed errno value for its reason; only Failed reports
        // the `error` that the read filled in.
        case ReadResult::NotRegular: return Message(IDS_IMPORT_READ_FAILED, {path, ErrnoText(EINVAL)});
        case ReadResult::Failed: return Message(IDS_IMPORT_READ_FAILED, {path, ErrnoText(error)});
    }
    return text;
}

}  // namespace velmora
