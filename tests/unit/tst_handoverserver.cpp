// Both ends of the hand-over on a socket of their own: the server against raw senders (a bad
// message, a sender that stops half-way, a long list in several messages), the client against a
// fake running copy that answers, refuses or closes without a word.

#include "platform/handoverchannel.h"
#include "platform/handoverclient.h"
#include "platform/handovermessage.h"
#include "platform/handoverserver.h"
#include "e2ehelpers.h"
#include "handovertestmessage.h"
#include "testmain.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <atomic>
#include <thread>

using E2e::WaitFor;

Q_DECLARE_METATYPE(HandOverClient::Result)

namespace {

// The client blocks while it waits for answers: it runs on a thread of its own, so that this
// thread's event loop can serve the other end.
HandOverClient::Result sendWhileServing(const QString &folder, const QStringList &addresses)
{
    std::atomic<bool> done = false;
    HandOverClient::Result result = HandOverClient::Result::NoCopy;
    std::thread sender([&] {
        result = HandOverClient::Send(folder, addresses);
        done = true;
    });
    const bool finished = WaitFor([&] { return done.load(); });
    sender.join();
    return finished ? result : HandOverClient::Result::NoCopy;
}

} // namespace

class tst_HandOverServer : public QObject {
    Q_OBJECT
private slots:
    void malformedMessageIsRefusedAndLogged();
    void stalledSenderIsDropped();
    void longListComesAsOneHandOver();
    void clientCountsOnlyATakenMessage_data();
    void clientCountsOnlyATakenMessage();

private:
    QTemporaryDir m_folder; // stands for the program folder
};

void tst_HandOverServer::malformedMessageIsRefusedAndLogged()
{
    HandOverServer server;
    QVERIFY(server.Listen(m_folder.path()));
    QSignalSpy received(&server, &HandOverServer::AddressesReceived);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("malformed hand-over message")));

    QLocalSocket sender;
    sender.connectToServer(server.socketPath());
    QVERIFY(sender.waitForConnected(E2e::kTimeout));
    sender.write(QByteArray("QRVX") + HandOverTest::size32(4) + "junk");
    QVERIFY(WaitFor([&] { return sender.bytesAvailable() > 0 || sender.state() == QLocalSocket::UnconnectedState; }));
    QCOMPARE(sender.readAll(), QByteArray("N"));
    QVERIFY(WaitFor([&] { return sender.state() == QLocalSocket::UnconnectedState; }));
    QCoreApplication::processEvents();
    QCOMPARE(received.count(), 0);
}

void tst_HandOverServer::stalledSenderIsDropped()
{
    HandOverServer server(nullptr, 200);
    QVERIFY(server.Listen(m_folder.path()));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("stopped half-way")));

    QLocalSocket sender;
    sender.connectToServer(server.socketPath());
    QVERIFY(sender.waitForConnected(E2e::kTimeout));
    // Half a header, then nothing.
    sender.write("QRV");
    sender.flush();
    QVERIFY(WaitFor([&] { return sender.state() == QLocalSocket::UnconnectedState; }));
}

void tst_HandOverServer::longListComesAsOneHandOver()
{
    HandOverServer server;
    QVERIFY(server.Listen(m_folder.path()));
    QSignalSpy received(&server, &HandOverServer::AddressesReceived);
    QStringList addresses;
    for (int i = 1; i <= 2 * HandOverMessage::kMaxAddresses + 50; ++i)
        addresses << QStringLiteral("http://127.0.0.1:1/%1").arg(i);
    QCOMPARE(HandOverMessage::Encode(addresses).size(), 3);

    QCOMPARE(sendWhileServing(m_folder.path(), addresses), HandOverClient::Result::Delivered);
    QVERIFY(WaitFor([&] { return received.count() > 0; }));
    QCoreApplication::processEvents();
    QCOMPARE(received.count(), 1);
    QCOMPARE(received.first().first().toStringList(), addresses);
}

void tst_HandOverServer::clientCountsOnlyATakenMessage_data()
{
    QTest::addColumn<QByteArray>("answer"); // empty: the connection closes without one
    QTest::addColumn<HandOverClient::Result>("result");
    QTest::newRow("taken") << QByteArray("Y") << HandOverClient::Result::Delivered;
    QTest::newRow("refused") << QByteArray("N") << HandOverClient::Result::Refused;
    QTest::newRow("closed without an answer") << QByteArray() << HandOverClient::Result::Refused;
}

void tst_HandOverServer::clientCountsOnlyATakenMessage()
{
    QFETCH(QByteArray, answer);
    QFETCH(HandOverClient::Result, result);
    // A fake running copy: reads the whole message, then answers as the row says.
    const QString path = HandOverChannel::SocketPath(m_folder.path());
    QLocalServer::removeServer(path);
    QLocalServer peer;
    QVERIFY(peer.listen(path));
    const QByteArray message = HandOverMessage::Encode({QStringLiteral("http://127.0.0.1:1/")}).first();
    connect(&peer, &QLocalServer::newConnection, this, [&] {
        QLocalSocket *socket = peer.nextPendingConnection();
        auto read = std::make_shared<QByteArray>();
        connect(socket, &QLocalSocket::readyRead, socket, [socket, read, message, answer] {
            *read += socket->readAll();
            if (read->size() < message.size())
                return;
            socket->write(answer);
            socket->flush();
            socket->disconnectFromServer();
        });
    });

    QCOMPARE(sendWhileServing(m_folder.path(), {QStringLiteral("http://127.0.0.1:1/")}), result);
}

QUORVEL_TEST_MAIN(tst_HandOverServer)
#include "tst_handoverserver.moc"
