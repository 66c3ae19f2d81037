/*
 * Accepts connections on the loopback address and answers them from a route table, driven by
 * socket signals. Arriving bytes collect in one buffer per socket; takeRequest cuts complete
 * requests off it, and each is logged, shown to the observer and passed to answer, which picks the
 * route and has serialize build the bytes. All this needs a running event loop, so a test that
 * blocks its thread gets no answer.
 */
#include "testhttpserver.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QTimer>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 204: return "No Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

TestHttpServer::Response unauthorized()
{
    TestHttpServer::Response response;
    response.status = 401;
    response.body = "<html><head><title>401</title></head><body>sign in first</body></html>";
    response.headers = {{"WWW-Authenticate", "Basic realm=\"Quorvel test\""}};
    return response;
}

} // namespace

QByteArray TestHttpServer::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

TestHttpServer::TestHttpServer(QObject *parent) : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &TestHttpServer::onNewConnection);
    // Port 0 lets the system pick a free port, so tests running side by side do not collide; url
    // reads the chosen one back.
    m_server.listen(QHostAddress::LocalHost, 0);
}

TestHttpServer::~TestHttpServer()
{
    // Sockets are children of the server object; close them before the routes go.
    m_server.close();
    // Aborting a connected socket emits disconnected, and that handler uses m_buffers, so it has
    // to happen while the members still exist.
    for (QTcpSocket *socket : m_server.findChildren<QTcpSocket *>())
        socket->abort();
}

quint16 TestHttpServer::port() const
{
    return m_server.serverPort();
}

QString TestHttpServer::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

void TestHttpServer::setRoute(const QByteArray &path, const Response &response)
{
    m_routes.insert(path, response);
}

void TestHttpServer::setHtml(const QByteArray &path, const QString &html)
{
    Response response;
    response.body = html.toUtf8();
    setRoute(path, response);
}

int TestHttpServer::requestCount(const QByteArray &path) const
{
    int count = 0;
    // The comparison adds 1 or 0; as path lacks the query, a request for "/a?x=1" counts for "/a".
    for (const Request &r : m_requests)
        count += r.path == path;
    return count;
}

void TestHttpServer::onNewConnection()
{
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void TestHttpServer::onReadyRead(QTcpSocket *socket)
{
    QByteArray &buffer = m_buffers[socket];
    buffer += socket->readAll();
    Request request;
    // One read may bring part of a request or several at once; an incomplete rest stays in the
    // buffer for the next read.
    while (takeRequest(buffer, request)) {
        m_requests.append(request);
        if (m_observer)
            m_observer(request);
        answer(socket, request);
    }
}

bool TestHttpServer::takeRequest(QByteArray &buffer, Request &request)
{
    const int headEnd = buffer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    const QList<QByteArray> lines = buffer.left(headEnd).split('\n');
    Request r;
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    r.method = start.value(0);
    r.target = start.value(1);
    r.path = r.target.left(r.target.indexOf('?') < 0 ? r.target.size() : r.target.indexOf('?'));
    for (int i = 1; i < lines.size(); ++i) {
        const int colon = lines[i].indexOf(':');
        if (colon > 0)
            r.headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
    }
    // A missing or unreadable Content-Length counts as 0, and a negative one is raised to 0.
    const int length = qMax(0, r.header("Content-Length").toInt());
    const int bodyStart = headEnd + 4;
    // Nothing has been removed yet, so the head is parsed again when more arrives. With headEnd at
    // 40 and a length of 10, the request is complete at 54 bytes.
    if (buffer.size() - bodyStart < length)
        return false;
    r.body = buffer.mid(bodyStart, length);
    buffer.remove(0, bodyStart + length);
    request = r;
    return true;
}

void TestHttpServer::answer(QTcpSocket *socket, const Request &request)
{
    Response response;
    if (auto it = m_routes.constFind(request.path); it != m_routes.constEnd()) {
        response = *it;
        // The 401 is a fresh Response without a delay, so the route's delayMs applies only once
        // the credentials match.
        if (!response.basicCredentials.isEmpty()
            && request.header("Authorization") != "Basic " + response.basicCredentials.toBase64())
            response = unauthorized();
    } else {
        response.status = 404;
        response.contentType = "text/plain";
        response.body = "not found";
    }
    // Without a Connection header the comparison is with an empty value, so the connection stays
    // open, as is the default in HTTP/1.1.
    const bool keepAlive = request.header("Connection").compare("close", Qt::CaseInsensitive) != 0;
    const QByteArray bytes = serialize(response, keepAlive);
    // Captured by value, as a delayed send runs after this method has returned.
    auto send = [socket, bytes, keepAlive] {
        socket->write(bytes);
        if (!keepAlive)
            socket->disconnectFromHost();
    };
    if (response.delayMs == 0)
        send();
    else if (response.delayMs > 0)
        QTimer::singleShot(response.delayMs, socket, send); // dropped with the socket
}

QByteArray TestHttpServer::serialize(const Response &response, bool keepAlive)
{
    QByteArray out = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status) + "\r\n";
    out += "Content-Type: " + response.contentType + "\r\n";
    // An announced length of 100 for a body of 20 bytes leaves the client waiting for 80 more.
    const qint64 length = response.contentLength >= 0 ? response.contentLength : response.body.size();
    out += "Content-Length: " + QByteArray::number(length) + "\r\n";
    out += "Cache-Control: no-store\r\n";
    out += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    for (const auto &h : response.headers)
        out += h.first + ": " + h.second + "\r\n";
    return out + "\r\n" + response.body;
}
