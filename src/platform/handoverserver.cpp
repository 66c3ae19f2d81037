#include "platform/handoverserver.h"

#include "platform/handoverchannel.h"
#include "platform/handovermessage.h"
#include "platform/logcategories.h"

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

HandOverServer::HandOverServer(QObject *parent, int messageTimeoutMs)
    : QObject(parent), m_server(new QLocalServer(this)), m_messageTimeoutMs(messageTimeoutMs)
{
    // No socket options: with them Qt renames its socket over the path, which would replace a
    // running copy's socket instead of failing; the folder keeps other users out.
    connect(m_server, &QLocalServer::newConnection, this, &HandOverServer::Accept);
}

HandOverServer::~HandOverServer() = default;

bool HandOverServer::Listen(const QString &programFolder)
{
    m_path = HandOverChannel::SocketPath(programFolder);
    if (m_path.isEmpty()) {
        qCWarning(lcHandOver) << "no folder of this user's own for the hand-over socket";
        return false;
    }
    // Two copies starting together must not both find the socket stale and remove each
    // other's: the check and the take-over happen under one lock.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000)) {
        qCWarning(lcHandOver) << "the hand-over lock was not taken in time:" << lock.error();
        return false;
    }
    if (ListenOnce())
        return true;
    if (m_server->serverError() == QAbstractSocket::AddressInUseError && answers(m_path)) {
        qCInfo(lcHandOver) << "another running copy takes the hand-over";
        return false;
    }
    if (m_server->serverError() == QAbstractSocket::AddressInUseError) {
        QLocalServer::removeServer(m_path);
        if (ListenOnce())
            return true;
    }
    qCWarning(lcHandOver) << "cannot listen for hand-overs:" << m_server->errorString();
    return false;
}

bool HandOverServer::ListenOnce()
{
    return m_server->listen(m_path);
}

void HandOverServer::Accept()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        if (!sameUser(socket)) {
            qCWarning(lcHandOver) << "refused a hand-over from a process of another user";
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            socket->abort();
            continue;
        }
        Sender &sender = m_senders[socket];
        // A sender that stops half-way holds nothing for long.
        sender.stall = new QTimer(socket);
        sender.stall->setSingleShot(true);
        sender.stall->setInterval(m_messageTimeoutMs);
        connect(sender.stall, &QTimer::timeout, socket, [socket] {
            qCWarning(lcHandOver) << "dropped a hand-over sender that stopped half-way";
            socket->abort();
        });
        sender.stall->start();
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { Read(socket); });
        connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Closed(socket); });
        Read(socket);
    }
}

void HandOverServer::Read(QLocalSocket *socket)
{
    const auto it = m_senders.find(socket);
    if (it == m_senders.end())
        return;
    Sender &sender = *it;
    // Never more than one message's worth, so a flood is refused without being held.
    sender.buffer += socket->read(HandOverMessage::kMaxBytes + 1 - sender.buffer.size());
    QStringList addresses;
    switch (HandOverMessage::Decode(sender.buffer, &addresses)) {
    case HandOverMessage::Status::Incomplete:
        return;
    case HandOverMessage::Status::Malformed:
        qCWarning(lcHandOver, "refused a malformed hand-over message (%lld bytes read)", qlonglong(sender.buffer.size()));
        sender.stall->stop();
        m_senders.erase(it);
        Answer(socket, false);
        return;
    case HandOverMessage::Status::Complete:
        qCDebug(lcHandOver, "took a hand-over message of %lld addresses", qlonglong(addresses.size()));
        sender.addresses += addresses;
        sender.buffer.clear();
        sender.stall->start();
        Answer(socket, true);
        return;
    }
}

void HandOverServer::Answer(QLocalSocket *socket, bool taken)
{
    if (socket->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(taken ? "Y" : "N");
    // Sent now: the sender waits for it before it goes on.
    socket->flush();
    if (!taken)
        socket->disconnectFromServer();
}

void HandOverServer::Closed(QLocalSocket *socket)
{
    socket->deleteLater();
    // What came in with the close still counts.
    Read(socket);
    const auto it = m_senders.find(socket);
    if (it == m_senders.end())
        return;
    const QStringList addresses = it->addresses;
    m_senders.erase(it);
    if (!addresses.isEmpty())
        emit AddressesReceived(addresses);
}
