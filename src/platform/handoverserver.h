#pragma once
// The running copy's end of the hand-over: listens on the program folder's socket and reports
// the addresses of each sender of the same user once it has closed; a sender whose message is
// not well-formed is dropped unread, with what it sent before.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QStringList>

class QLocalServer;
class QLocalSocket;
class QTimer;

class HandOverServer : public QObject {
    Q_OBJECT
public:
    // How long a sender may take over one message before it is dropped.
    static constexpr int kMessageTimeoutMs = 10000;

    explicit HandOverServer(QObject *parent = nullptr, int messageTimeoutMs = kMessageTimeoutMs);
    ~HandOverServer() override;

    // Listens on the socket of the program folder, taking the place of one left behind by a
    // copy that is gone; false when another running copy holds it or no socket can be had.
    bool Listen(const QString &programFolder);
    QString socketPath() const { return m_path; }

signals:
    // All addresses of one sender, in order: a long list comes in several messages.
    void AddressesReceived(const QStringList &addresses);

private:
    struct Sender {
        QByteArray buffer;     // the message under way
        QStringList addresses; // of the messages taken so far
        QTimer *stall = nullptr;
    };

    bool ListenOnce();
    void Accept();
    void Read(QLocalSocket *socket);
    void Answer(QLocalSocket *socket, bool taken);
    void Closed(QLocalSocket *socket);

    QLocalServer *m_server;
    const int m_messageTimeoutMs;
    QString m_path;
    QHash<QLocalSocket *, Sender> m_senders;
};
