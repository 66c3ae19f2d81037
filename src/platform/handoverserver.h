#pragma once
// The running copy's end of the hand-over: listens on the program folder's socket and reports
// each well-formed message from the same user; anything else is dropped unread.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

class HandOverServer : public QObject {
    Q_OBJECT
public:
    explicit HandOverServer(QObject *parent = nullptr);
    ~HandOverServer() override;

    // Listens on the socket of the program folder, taking the place of one left behind by a
    // copy that is gone; false when another running copy holds it or no socket can be had.
    bool Listen(const QString &programFolder);
    QString socketPath() const { return m_path; }

    // How long a sender may take over one message before it is dropped.
    static constexpr int kMessageTimeoutMs = 10000;

signals:
    void AddressesReceived(const QStringList &addresses);

private:
    bool ListenOnce();
    void Accept();
    void Read(QLocalSocket *socket);
    void Finish(QLocalSocket *socket, bool taken);

    QLocalServer *m_server;
    QString m_path;
    // What each sender has sent so far, until its message is complete or refused.
    QHash<QLocalSocket *, QByteArray> m_buffers;
};
