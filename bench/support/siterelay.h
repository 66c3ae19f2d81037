#pragma once
// Many sites on one machine: listens on 127.0.0.2, 127.0.0.3, ... and relays every connection
// to a server on 127.0.0.1, so that one server answers pages of as many sites (the engine
// takes each address for a site of its own). Runs on the caller's event loop.

#include <QList>
#include <QObject>
#include <QString>

class QTcpServer;

class SiteRelay : public QObject {
public:
    // sites: the number of addresses besides 127.0.0.1 (at most 253).
    SiteRelay(quint16 targetPort, int sites, QObject *parent = nullptr);

    // The address of a path on site number site: 0 is 127.0.0.1 itself, 1 is 127.0.0.2, ...
    QString url(int site, const QString &path) const;

private:
    void relay(QTcpServer *server);

    quint16 m_targetPort;
    QList<QTcpServer *> m_servers;
};
