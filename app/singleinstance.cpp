#include "app/singleinstance.h"

#include "core/instancerequest.h"
#include "core/userplaces.h"
#include "res/strings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr int kHandOverTimeoutMs = 1000;
constexpr int kRequestTimeoutMs = 2000;

// The peer runs under our own user id (the private folder already says so;
// this makes it certain).
bool PeerIsSameUser(const QLocalSocket& socket) {
    struct ucred cred {};
    socklen_t len = sizeof cred;
    const int fd = static_cast<int>(socket.socketDescriptor());
    return fd >= 0 && ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0 && cred.uid == ::getuid();
}

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    m_server.reset();
    if (m_lockFd >= 0) ::close(m_lockFd);  // releases the lock
}

QString SingleInstance::DefaultFolder() {
    return QFile::decodeName(ChooseInstanceFolder(PlaceFacts::Current(), std::strlen(kInstanceTag)).c_str());
}

QString SingleInstance::SocketPath() const { return QDir(m_folder).filePath(kInstanceTag); }

bool SingleInstance::Acquire() {
    if (m_lockFd >= 0) return true;
    m_refusal = MakePrivateFolder(QFile::encodeName(m_folder).toStdString());
    if (m_refusal) {
        m_refusal->id = IDS_INSTANCE_FOLDER_BAD;
        return true;
    }
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QString(kInstanceTag) + ".lock"));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    // Without a lock file there is no way to tell: run as the first instance.
    if (fd < 0) return true;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return false;
    }
    m_lockFd = fd;
    return true;
}

bool SingleInstance::HandOver(const QString& file) const {
    std::string request(kRaiseRequestText);
    if (!file.isEmpty()) {
        request = OpenRequestText(QFile::encodeName(QDir::current().absoluteFilePath(file)).toStdString());
        if (request.empty()) return false;
    }
    QLocalSocket socket;
    socket.connectToServer(SocketPath());
    if (!socket.waitForConnected(kHandOverTimeoutMs)) return false;
    socket.write(request.data(), static_cast<qint64>(request.size()));
    const bool sent = socket.waitForBytesWritten(kHandOverTimeoutMs);
    socket.disconnectFromServer();
    return sent;
}

bool SingleInstance::Listen() {
    if (m_lockFd < 0) return false;
    // We hold the lock, so a socket left there belongs to an instance that died.
    QLocalServer::removeServer(SocketPath());
    // Only the user can reach into the private folder, so the socket needs no
    // mode of its own (Qt would set one through a temporary folder beside it,
    // whose longer path may not fit where the socket's does).
    m_server = std::make_unique<QLocalServer>();
    connect(m_server.get(), &QLocalServer::newConnection, this, &SingleInstance::Accept);
    return m_server->listen(SocketPath());
}

void SingleInstance::Accept() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        if (!PeerIsSameUser(*socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A request is everything the peer sends before it hangs up, at most
        // kMaxInstanceRequestSize bytes; a longer or slower one is cut off.
        auto received = std::make_shared<QByteArray>();
        auto take = [socket, received] {
            received->append(socket->read(static_cast<qint64>(kMaxInstanceRequestSize) + 1 - received->size()));
            return received->size() <= static_cast<qsizetype>(kMaxInstanceRequestSize);
        };
        connect(socket, &QLocalSocket::readyRead, socket, [socket, take] {
            if (!take()) socket->abort();
        });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket, received, take] {
            socket->deleteLater();
            if (received->size() > static_cast<qsizetype>(kMaxInstanceRequestSize) || !take()) return;
            const auto request = ParseInstanceRequest(
                std::string_view(received->constData(), static_cast<std::size_t>(received->size())));
            if (!request) return;
            if (request->kind == InstanceRequest::Kind::Open)
                emit OpenRequested(QFile::decodeName(request->path.c_str()));
            else
                emit RaiseRequested();
        });
        QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
    }
}

}  // namespace velmora
