#pragma once

// The site's font of user-defined characters: a TrueType or OpenType file (an
// "EUDC" font, its glyphs from U+E000 up), added to Qt's font database for as
// long as the object lives.

#include "core/system/message.h"

#include <QFont>
#include <QRawFont>
#include <QString>

#include <memory>
#include <string>

namespace velmora {

class UserFont {
public:
    // Reads the font file at `path` and adds it. When it cannot be read or
    // holds no font Qt can use, says so to `sink` and returns nullptr; the
    // message says that the font in use so far stays when `previousKept`,
    // else that no user-defined characters are shown.
    static std::unique_ptr<UserFont> Load(const std::string& path, MessageSink& sink, bool previousKept = false);

    ~UserFont();
    UserFont(const UserFont&) = delete;
    UserFont& operator=(const UserFont&) = delete;

    // The font file itself, for asking which characters it has.
    const QRawFont& Raw() const { return m_raw; }
    // `font` with this face first: its other families draw what this one lacks.
    QFont Over(const QFont& font) const;

    static constexpr qint64 kMaxFileSize = 64 << 20;  // bytes: larger files are taken for no font

private:
    UserFont(int id, QString family, QRawFont raw) : m_id(id), m_family(std::move(family)), m_raw(std::move(raw)) {}

    int m_id;
    QString m_family;
    QRawFont m_raw;
};

}  // namespace velmora
