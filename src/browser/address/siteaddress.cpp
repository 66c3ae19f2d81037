/*
 * Cuts a page's address down and passes it through ShownAddress, so a look-alike host appears in
 * punycode.
 */
#include "browser/address/siteaddress.h"

#include "browser/address/shownaddress.h"

#include <QUrl>

QString SiteOf(const QUrl &page)
{
    if (page.host().isEmpty())
        return page.scheme() + u':';
    return ShownAddress(
        page.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment));
}
