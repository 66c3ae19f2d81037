#include "browser/blocking/filterrequest.h"

#include "browser/blocking/hostnames.h"

#include <QUrl>

FilterRequest::FilterRequest(const QUrl &address, const QUrl &page, quint32 type)
    : url(address.toEncoded()), pageHost(Hostnames::ToAce(page.host())), type(type)
{
    Complete();
}

FilterRequest::FilterRequest(const QByteArray &address, const QByteArray &pageHost, quint32 type)
    : url(address), pageHost(pageHost.toLower()), type(type)
{
    Complete();
}

void FilterRequest::Complete()
{
    lowerUrl = url.toLower();
    const int scheme = lowerUrl.indexOf("://");
    int start = scheme < 0 ? 0 : scheme + 3;
    int end = start;
    while (end < lowerUrl.size() && !QByteArray("/?#").contains(lowerUrl.at(end)))
        ++end;
    const int at = lowerUrl.lastIndexOf('@', end - 1);
    if (at >= start)
        start = at + 1;
    int hostEnd = end;
    if (start < lowerUrl.size() && lowerUrl.at(start) != '[') {
        const int colon = lowerUrl.indexOf(':', start);
        if (colon >= 0 && colon < end)
            hostEnd = colon;
    }
    hostStart = start;
    host = lowerUrl.mid(start, hostEnd - start);
    thirdParty = !pageHost.isEmpty() && Hostnames::SiteOf(host) != Hostnames::SiteOf(pageHost);
}
