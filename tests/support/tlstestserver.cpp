/*
 * Serves one fixed HTML page over HTTPS on the loopback address, whatever path is requested. The
 * constructor builds the whole response once and loads the key and certificate before it listens.
 * Each connection then collects bytes until the request head is complete, gets the response,
 * counts as answered and is closed.
 */
#include "tlstestserver.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslSocket>

#include <memory>

namespace {

// A file that cannot be opened gives empty bytes, from which the constructor gets a null key or
// certificate.
QByteArray fixture(const char *name)
{
    QFile file(QStringLiteral(QUORVEL_TEST_FIXTURES "/tls/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TlsTestServer::TlsTestServer(const QByteArray &html, QObject *parent) : QObject(parent)
{
    m_response = "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: "
                 + QByteArray::number(html.size()) + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + html;
    const QSslKey key(fixture("test-only-key.pem"), QSsl::Rsa);
    const QSslCertificate certificate(fixture("test-only-cert.pem"));
    // Returning here leaves the server not listening, and url then names port 0.
    if (key.isNull() || certificate.isNull())
        return;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate);
    configuration.setPrivateKey(key);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    m_server.setSslConfiguration(configuration);
    connect(&m_server, &QSslServer::pendingConnectionAvailable, this, &TlsTestServer::onConnection);
    m_server.listen(QHostAddress::LocalHost, 0);
}

TlsTestServer::~TlsTestServer()
{
    m_server.close();
    for (QSslSocket *socket : m_server.findChildren<QSslSocket *>())
        socket->abort();
}

QString TlsTestServer::url(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

void TlsTestServer::onConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        // One request per connection: the head is enough, there is no body to wait for.
        auto buffer = std::make_shared<QByteArray>();
        // The lambda shares ownership of the buffer, which therefore outlives this turn of the
        // loop and gathers a head that comes in pieces.
        const auto read = [this, socket, buffer] {
            *buffer += socket->readAll();
            if (!buffer->contains("\r\n\r\n"))
                return;
            // Emptied so that a later readyRead does not find the same head and answer it twice.
            buffer->clear();
            ++m_answered;
            socket->write(m_response);
            socket->disconnectFromHost();
        };
        connect(socket, &QTcpSocket::readyRead, this, read);
        read(); // the request may have come with the handshake
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}
