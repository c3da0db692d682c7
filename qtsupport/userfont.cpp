#include "qtsupport/userfont.h"

#include "core/system/posixfile.h"
#include "res/strings.h"

#include <QFontDatabase>

#include <cerrno>

namespace velmora {

std::unique_ptr<UserFont> UserFont::Load(const std::string& path, MessageSink& sink, bool previousKept) {
    // The message says what happens: no user characters, or the font in use so far stays.
    const int readFailed = previousKept ? IDS_EUDC_READ_FAILED_KEPT : IDS_EUDC_READ_FAILED;
    const int notAFont = previousKept ? IDS_EUDC_NOT_A_FONT_KEPT : IDS_EUDC_NOT_A_FONT;
    // Opened without waiting and read only when it is a regular file, at most
    // kMaxFileSize bytes: a folder, a device, a pipe or a file whose read would
    // wait (/proc/kmsg) is no font.
    std::string bytes;
    int error = 0;
    switch (ReadWholeFile(path, static_cast<std::size_t>(kMaxFileSize), bytes, &error)) {
        case ReadResult::Ok: break;
        case ReadResult::Missing: error = ENOENT; [[fallthrough]];
        case ReadResult::Failed: sink.ShowMessage(Message(readFailed, {path, ErrnoText(error)})); return nullptr;
        case ReadResult::NotRegular:
        case ReadResult::TooLarge: sink.ShowMessage(Message(notAFont, {path})); return nullptr;
    }
    const QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    QRawFont raw(data, 12);
    const int id = raw.isValid() ? QFontDatabase::addApplicationFontFromData(data) : -1;
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (id >= 0) QFontDatabase::removeApplicationFont(id);
        sink.ShowMessage(Message(notAFont, {path}));
        return nullptr;
    }
    return std::unique_ptr<UserFont>(new UserFont(id, families.first(), std::move(raw)));
}

UserFont::~UserFont() { QFontDatabase::removeApplicationFont(m_id); }

QFont UserFont::Over(const QFont& font) const {
    QFont over(font);
    const QStringList below = font.families().isEmpty() ? QStringList{font.family()} : font.families();
    over.setFamilies(QStringList{m_family} + below);
    return over;
}

}  // namespace velmora
