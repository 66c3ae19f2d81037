/*
 * Gives one local server several loopback addresses by listening on each and copying bytes both
 * ways between a client and a new connection to the target port. The constructor sets up the
 * listeners, relay pairs the sockets, and url builds addresses from the ports in use.
 */
#include "siterelay.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <cstdio>

SiteRelay::SiteRelay(quint16 targetPort, int sites, QObject *parent) : QObject(parent), m_targetPort(targetPort)
{
    for (int i = 1; i <= sites; ++i) {
        auto *server = new QTcpServer(this);
        // Port 0 lets the system pick a free port, which url reads back later.
        if (!server->listen(QHostAddress(QStringLiteral("127.0.0.%1").arg(i + 1)), 0))
            std::fprintf(stderr, "site relay: cannot listen on 127.0.0.%d\n", i + 1);
        connect(server, &QTcpServer::newConnection, this, [this, server] { relay(server); });
        m_servers.append(server);
    }
}

QString SiteRelay::url(int site, const QString &path) const
{
    if (site == 0)
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_targetPort).arg(path);
    return QStringLiteral("http://127.0.0.%1:%2%3").arg(site + 1).arg(m_servers.at(site - 1)->serverPort()).arg(path);
}

void SiteRelay::relay(QTcpServer *server)
{
    // One signal may stand for several waiting connections, so the queue is emptied.
    while (QTcpSocket *client = server->nextPendingConnection()) {
        // Written before it is connected, the target socket keeps the bytes until it is.
        auto *target = new QTcpSocket(client);
        target->connectToHost(QHostAddress::LocalHost, m_targetPort);
        connect(client, &QTcpSocket::readyRead, target, [client, target] { target->write(client->readAll()); });
        connect(target, &QTcpSocket::readyRead, client, [client, target] { client->write(target->readAll()); });
        connect(target, &QTcpSocket::disconnected, client, &QTcpSocket::disconnectFromHost);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(client, &QTcpSocket::disconnected, target, &QTcpSocket::disconnectFromHost);
    }
}
