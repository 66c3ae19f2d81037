#pragma once
// One request as the filter engine sees it: address, its host, the page's host, its kind.

#include <QByteArray>

class QUrl;

// The kinds of request filters name ($script, $image, ...), one bit each.
namespace RequestType {
enum : quint32 {
    Script = 1 << 0,
    Image = 1 << 1,
    Stylesheet = 1 << 2,
    XmlHttpRequest = 1 << 3,
    Subdocument = 1 << 4,
    Font = 1 << 5,
    Media = 1 << 6,
    WebSocket = 1 << 7,
    Ping = 1 << 8,
    Object = 1 << 9,
    Other = 1 << 10,
    Document = 1 << 11, // the page itself
    Popup = 1 << 12,    // a new window a page opens; only filters that name it apply
    AllButDocument = Document - 1,
    All = (Popup << 1) - 1,
};
}

struct FilterRequest {
    // address: as the engine sends it (hosts in punycode); page: the page's address, empty
    // when no page asked (a service worker, a download).
    FilterRequest(const QUrl &address, const QUrl &page, quint32 type);
    FilterRequest(const QByteArray &address, const QByteArray &pageHost, quint32 type);

    QByteArray url;       // as sent
    QByteArray lowerUrl;  // what filters without $match-case are compared with
    QByteArray pageHost;  // lower-case punycode, empty without a page
    int hostStart = 0;    // where the host (lower-case punycode) is in url
    int hostEnd = 0;
    quint32 type = RequestType::Other;

    QByteArray Host() const { return lowerUrl.mid(hostStart, hostEnd - hostStart); }
    // Another site than the page's; worked out when a filter first asks.
    bool ThirdParty() const;

private:
    void Complete();

    mutable qint8 m_thirdParty = -1;
};
