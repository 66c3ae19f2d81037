#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for tests: a route table, a request log, keep-alive,
// and responses that can be held back. It runs on the caller's thread and event loop.

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

class TestHttpServer : public QObject {
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Response {
        int status = 200;
        QByteArray contentType = "text/html; charset=utf-8";
        QByteArray body;
        Headers headers;       // extra response headers
        int delayMs = 0;       // answer this much later; negative: never (until the server goes)
        // The announced length when it is not the body's: a longer one leaves the reader waiting.
        qint64 contentLength = -1;
        // "user:password": a request without them in Basic form gets 401 asking for them.
        QByteArray basicCredentials;
    };

    struct Request {
        QByteArray method;
        QByteArray target;     // as sent: path with query
        QByteArray path;       // without the query
        Headers headers;
        QByteArray body;
        QByteArray header(const QByteArray &name) const; // first match, case-insensitive
    };

    // Listens on an ephemeral port of 127.0.0.1 at once.
    explicit TestHttpServer(QObject *parent = nullptr);
    ~TestHttpServer() override;

    quint16 port() const;
    // "http://127.0.0.1:<port>" followed by the path (which starts with "/").
    QString url(const QString &path) const;

    // Routes match the path without query; unknown paths get 404.
    void setRoute(const QByteArray &path, const Response &response);
    void setHtml(const QByteArray &path, const QString &html);

    const QList<Request> &requests() const { return m_requests; }
    int requestCount(const QByteArray &path) const;
    void clearRequests() { m_requests.clear(); }
    // Called for each request as it arrives, before it is answered.
    void setObserver(std::function<void(const Request &)> observer) { m_observer = std::move(observer); }

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    // Takes one complete request off the front of the buffer; false when it is incomplete.
    static bool takeRequest(QByteArray &buffer, Request &request);
    void answer(QTcpSocket *socket, const Request &request);
    static QByteArray serialize(const Response &response, bool keepAlive);

    QTcpServer m_server;
    QHash<QByteArray, Response> m_routes;
    QList<Request> m_requests;
    QHash<QTcpSocket *, QByteArray> m_buffers;
    std::function<void(const Request &)> m_observer;
};
