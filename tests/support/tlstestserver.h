#pragma once
// An HTTPS server on 127.0.0.1 for certificate tests: answers every request with one page,
// over TLS with the self-signed test-only certificate in tests/fixtures/tls (made for
// 127.0.0.1, trusted by nobody, so the engine reports it as from an unknown authority).

#include <QByteArray>
#include <QSslServer>
#include <QString>

class TlsTestServer : public QObject {
public:
    explicit TlsTestServer(const QByteArray &html, QObject *parent = nullptr);
    ~TlsTestServer() override;

    // False when the certificate could not be read or the port not opened.
    bool isListening() const { return m_server.isListening(); }
    // "https://127.0.0.1:<port>" followed by the path (which starts with "/").
    QString url(const QString &path) const;
    // Requests that got through the handshake and were answered.
    int answered() const { return m_answered; }

private:
    void onConnection();

    QSslServer m_server;
    QByteArray m_response;
    int m_answered = 0;
};
