#include "platform/handoverserver.h"

#include "platform/handoverchannel.h"
#include "platform/handovermessage.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QTimer>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// The other end runs as this user (the socket's folder already keeps others out).
bool sameUser(const QLocalSocket *socket)
{
    struct ucred peer {};
    socklen_t size = sizeof peer;
    return getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0
        && peer.uid == geteuid();
}

// A copy answers on the socket; a socket left behind by a killed copy refuses the connection.
bool answers(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool live = probe.waitForConnected(1000);
    probe.abort();
    return live;
}

} // namespace

HandOverServer::HandOverServer(QObject *parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // No socket options: with them Qt renames its socket over the path, which would replace a
    // running copy's socket instead of failing; the folder keeps other users out.
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::Listen(const QString &programFolder)
{
    m_path = HandOverChannel::SocketPath(programFolder);
    if (m_path.isEmpty())
        return false;
    // Two copies starting together must not both find the socket stale and remove each
    // other's: the check and the take-over happen under one lock.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        return false;
    if (ListenOnce())
        return true;
    if (m_server->serverError() != QAbstractSocket::AddressInUseError || answers(m_path))
        return false;
    QLocalServer::removeServer(m_path);
    return ListenOnce();
}

bool HandOverServer::ListenOnce()
{
    return m_server->listen(m_path);
}

void HandOverServer::Accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!sameUser(socket)) {
            socket->abort();
            continue;
        }
        m_buffers.insert(socket, QByteArray());
        connect(socket, &QObject::destroyed, this, [this, socket] { m_buffers.remove(socket); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        // A sender that stops half-way holds nothing for long.
        QTimer::singleShot(kMessageTimeoutMs, socket, [socket] { socket->abort(); });
        Read(socket);
    }
}

void HandOverServer::Read(QLocalSocket *socket)
{
    if (!m_buffers.contains(socket))
        return;
    QByteArray &buffer = m_buffers[socket];
    // Never more than one message's worth, so a flood is refused without being held.
    buffer += socket->read(HandOverMessage::kMaxBytes + 1 - buffer.size());
    QStringList addresses;
    switch (HandOverMessage::Decode(buffer, &addresses)) {
    case HandOverMessage::Status::Incomplete:
        return;
    case HandOverMessage::Status::Malformed:
        Finish(socket, false);
        return;
    case HandOverMessage::Status::Complete:
        Finish(socket, true);
        emit AddressesReceived(addresses);
        return;
    }
}

void HandOverServer::Finish(QLocalSocket *socket, bool taken)
{
    m_buffers.remove(socket);
    socket->write(taken ? "Y" : "N");
    // Sent now: the sender waits for it, and opening the windows takes a while.
    socket->flush();
    socket->disconnectFromServer();
}
