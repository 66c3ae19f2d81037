/*
 * Reduces a page's address to scheme, host and port, or to the scheme alone, as "file:", when it
 * has no host.
 */
#include "browser/siteaddress.h"

#include <QUrl>

QString SiteOf(const QUrl &page)
{
    if (page.host().isEmpty())
        return page.scheme() + u':';
    return page.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment)
        .toDisplayString();
}
