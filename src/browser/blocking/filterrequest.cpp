/*
 * Prepares a request's address for matching: both constructors end in Complete, which lower-cases
 * address and page host and finds the host's bounds, on which Host and ThirdParty rely.
 */
#include "browser/blocking/filterrequest.h"

#include "browser/blocking/hostnames.h"

#include <QUrl>

FilterRequest::FilterRequest(const QUrl &address, const QUrl &page, quint32 type)
    : url(address.toEncoded()), pageHost(Hostnames::ToAce(page.host())), type(type)
{
    Complete();
}

FilterRequest::FilterRequest(const QByteArray &address, const QByteArray &pageHost, quint32 type)
    : url(address), pageHost(pageHost), type(type)
{
    Complete();
}

void FilterRequest::Complete()
{
    // Addresses are mostly lower-case already: then the copy is a shared one.
    bool upper = false;
    for (char c : url)
        upper = upper || (c >= 'A' && c <= 'Z');
    lowerUrl = upper ? url.toLower() : url;
    for (char c : pageHost) {
        if (c >= 'A' && c <= 'Z') {
            pageHost = pageHost.toLower();
            break;
        }
    }
    const int scheme = lowerUrl.indexOf("://");
    int start = scheme < 0 ? 0 : scheme + 3;
    int end = start;
    while (end < lowerUrl.size() && lowerUrl.at(end) != '/' && lowerUrl.at(end) != '?' && lowerUrl.at(end) != '#')
        ++end;
    // With nothing before end, end - 1 may be -1, which lastIndexOf takes as the last byte.
    const int at = end > start ? int(lowerUrl.lastIndexOf('@', end - 1)) : -1;
    if (at >= start)
        start = at + 1;
    hostEnd = end;
    if (start < lowerUrl.size() && lowerUrl.at(start) != '[') {
        const int colon = lowerUrl.indexOf(':', start);
        if (colon >= 0 && colon < end)
            hostEnd = colon;
    }
    hostStart = start;
}

bool FilterRequest::ThirdParty() const
{
    // -1 means not asked yet. Without a page host the answer is false.
    if (m_thirdParty < 0)
        m_thirdParty = !pageHost.isEmpty() && Hostnames::SiteOf(Host()) != Hostnames::SiteOf(pageHost);
    return m_thirdParty;
}
