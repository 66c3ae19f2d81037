#include "platform/handoverclient.h"

#include "platform/handoverchannel.h"
#include "platform/handovermessage.h"

#include <QLocalSocket>

namespace {

constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 10000;

// One message on the connected socket; false when it was not taken. A connection closed
// without an answer took nothing.
bool exchange(QLocalSocket &socket, const QByteArray &message)
{
    socket.write(message);
    while (socket.bytesToWrite() > 0) {
        if (!socket.waitForBytesWritten(kAnswerMs))
            return false;
    }
    return socket.waitForReadyRead(kAnswerMs) && socket.read(1) == "Y";
}

} // namespace

namespace HandOverClient {

Result Send(const QString &programFolder, const QStringList &addresses)
{
    const QString path = HandOverChannel::SocketPath(programFolder);
    if (path.isEmpty())
        return Result::NoCopy;
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(kConnectMs))
        return Result::NoCopy;
    const QList<QByteArray> messages = HandOverMessage::Encode(addresses);
    if (messages.isEmpty())
        return Result::TooLong;
    // All messages on one connection: the running copy takes them as one hand-over when it
    // closes.
    for (const QByteArray &message : messages) {
        if (!exchange(socket, message))
            return Result::Refused;
    }
    socket.disconnectFromServer();
    return Result::Delivered;
}

QString FailureMessage(Result result)
{
    if (result == Result::TooLong)
        return QStringLiteral("quorvel: アドレスが長すぎるため、起動中の Quorvel に渡せません。\n");
    return QStringLiteral("quorvel: 起動中の Quorvel がアドレスを受け取りませんでした。"
                          "別に起動するには --new-instance を付けてください。\n");
}

} // namespace HandOverClient
