#include "qtsupport/userfont.h"

#include "res/strings.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>

namespace velmora {

std::unique_ptr<UserFont> UserFont::Load(const std::string& path, MessageSink& sink) {
    const QString name = QString::fromStdString(path);
    // A folder, a device or a pipe is no font: never open it (a pipe would wait for a writer).
    const QFileInfo info(name);
    if (info.exists() && !info.isFile()) {
        sink.ShowMessage(Message(IDS_EUDC_NOT_A_FONT, {path}));
        return nullptr;
    }
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly)) {
        sink.ShowMessage(Message(IDS_EUDC_READ_FAILED, {path, file.errorString().toStdString()}));
        return nullptr;
    }
    if (file.size() > kMaxFileSize) {
        sink.ShowMessage(Message(IDS_EUDC_NOT_A_FONT, {path}));
        return nullptr;
    }
    const QByteArray data = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        sink.ShowMessage(Message(IDS_EUDC_READ_FAILED, {path, file.errorString().toStdString()}));
        return nullptr;
    }
    QRawFont raw(data, 12);
    const int id = raw.isValid() ? QFontDatabase::addApplicationFontFromData(data) : -1;
    const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (families.isEmpty()) {
        if (id >= 0) QFontDatabase::removeApplicationFont(id);
        sink.ShowMessage(Message(IDS_EUDC_NOT_A_FONT, {path}));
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
