#include "app/singleinstance.h"

#include "core/settings/userplaces.h"
#include "core/system/instancerequest.h"
#include "core/system/instancesocket.h"
#include "res/strings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cstring>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace velmora {
namespace {

constexpr int kHandOverTimeoutMs = 1000;
constexpr int kRequestTimeoutMs = 2000;

}  // namespace

SingleInstance::SingleInstance(QString folder, QObject* parent) : QObject(parent), m_folder(std::move(folder)) {}

SingleInstance::~SingleInstance() {
    m_notifier.reset();
    if (m_listener.valid()) {
        m_listener.Reset();
        ::unlink(QFile::encodeName(SocketPath()).constData());  // while we hold the lock, it is ours
    }
    // m_lock goes last: the lock is released after the socket is gone.
}

QString SingleInstance::DefaultFolder() {
    return QFile::decodeName(ChooseInstanceFolder(PlaceFacts::Current(), std::strlen(kInstanceTag)).c_str());
}

QString SingleInstance::SocketPath() const { return QDir(m_folder).filePath(kInstanceTag); }

bool SingleInstance::Acquire() {
    if (m_lock.valid()) return true;
    m_refusal = MakePrivateFolder(QFile::encodeName(m_folder).toStdString());
    if (m_refusal) {
        m_refusal->id = IDS_INSTANCE_FOLDER_BAD;
        return true;
    }
    const QByteArray path = QFile::encodeName(QDir(m_folder).filePath(QString(kInstanceTag) + ".lock"));
    UniqueFd fd(::open(path.constData(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    // Without a lock file there is no way to tell: run as the first instance.
    if (!fd.valid()) return true;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) return false;
    m_lock = std::move(fd);
    return true;
}

bool SingleInstance::HandOver(const QString& file) const {
    std::string request(kRaiseRequestText);
    if (!file.isEmpty()) {
        request = OpenRequestText(QFile::encodeName(QDir::current().absoluteFilePath(file)).toStdString());
        if (request.empty()) return false;
    }
    return SendInstanceRequest(QFile::encodeName(SocketPath()).toStdString(), request, kHandOverTimeoutMs);
}

bool SingleInstance::Listen() {
    if (!m_lock.valid()) return false;
    if (m_listener.valid()) return true;
    // We hold the lock, so a socket left there belongs to an instance that died: it is replaced.
    m_listener = ListenInstanceSocket(QFile::encodeName(SocketPath()).toStdString());
    if (!m_listener.valid()) return false;
    m_notifier = std::make_unique<QSocketNotifier>(m_listener.get(), QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &SingleInstance::Accept);
    return true;
}

void SingleInstance::Accept() {
    for (UniqueFd peer = AcceptInstancePeer(m_listener.get()); peer.valid();
         peer = AcceptInstancePeer(m_listener.get())) {
        // A request is everything the peer sends before it hangs up, at most
        // kMaxInstanceRequestSize bytes; a longer or slower one is cut off.
        struct Connection {
            UniqueFd fd;
            InstanceRequestReader reader;
        };
        auto connection = std::make_shared<Connection>(Connection{std::move(peer), {}});
        auto* notifier = new QSocketNotifier(connection->fd.get(), QSocketNotifier::Read, this);
        auto end = [notifier, connection] {
            notifier->setEnabled(false);
            connection->fd.Reset();
            notifier->deleteLater();
        };
        connect(notifier, &QSocketNotifier::activated, this, [this, connection, end] {
            if (!connection->fd.valid()) return;
            const InstanceRequestReader::State state = connection->reader.ReadFrom(connection->fd.get());
            if (state == InstanceRequestReader::State::Reading) return;
            end();
            if (state == InstanceRequestReader::State::Ended) Take(connection->reader.Received());
        });
        QTimer::singleShot(kRequestTimeoutMs, notifier, end);
    }
}

void SingleInstance::Take(const std::string& received) {
    const auto request = ParseInstanceRequest(received);
    if (!request) return;
    if (request->kind == InstanceRequest::Kind::Open)
        emit OpenRequested(QFile::decodeName(request->path.c_str()));
    else
        emit RaiseRequested();
}

}  // namespace velmora
