/*
 * Compares a title with several spellings of the page's address: with and without user info,
 * decoded, fully encoded and as the program shows it. Each spelling is tried whole and then
 * shortened by bareAddress, and one match is enough.
 */
#include "browser/address/pagetitle.h"

#include "browser/address/shownaddress.h"

#include <QUrl>

namespace {

// The address without scheme and user, and without the lone "/" after a bare host.
QString bareAddress(QString address, const QUrl &url)
{
    const QString scheme = url.scheme() + u':';
    if (address.startsWith(scheme))
        address.remove(0, scheme.size());
    if (address.startsWith(QLatin1String("//")))
        address.remove(0, 2);
    // "example.com/" becomes "example.com", but "example.com/?q=1" keeps its slash.
    if (url.path() == QLatin1String("/") && !url.hasQuery() && !url.hasFragment() && address.endsWith(u'/'))
        address.chop(1);
    return address;
}

} // namespace

bool TitleIsAddress(const QString &title, const QUrl &url)
{
    // An empty title counts as an address too, as does the bare file name of a local file.
    if (title.isEmpty() || (url.isLocalFile() && title == url.fileName()))
        return true;
    const QUrl withoutUser = url.adjusted(QUrl::RemoveUserInfo);
    const QString forms[] = {url.toString(), withoutUser.toString(), withoutUser.toString(QUrl::FullyEncoded),
                             ShownAddress(withoutUser)};
    for (const QString &form : forms) {
        if (title == form || title == bareAddress(form, url))
            return true;
    }
    return false;
}
