// The site's connection, certificate and cookies from the engine.
#include "browser/engine/sitedata.h"

#include "browser/engine/enginewebview.h"
#include "browser/engine/pagesecurity.h"

#include <QNetworkCookie>
#include <QSslCertificate>
#include <QWebEngineCookieStore>
#include <QWebEnginePage>
#include <QWebEngineProfile>

namespace {

// Every cookie of one profile, as the store reports them; a child of the store.
class CookieList : public QObject {
public:
    explicit CookieList(QWebEngineCookieStore *store) : QObject(store), m_store(store)
    {
        // The class has no Q_OBJECT, so findChild cannot tell it from other QObject children by
        // type. This name is what Of() recognises it by, and both spellings must stay the same.
        setObjectName(QStringLiteral("quorvelCookieList"));
        // A changed cookie is reported as added again, so the kept one with the same name, domain
        // and path goes first and no duplicate builds up.
        connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie &cookie) {
            remove(cookie);
            m_cookies << cookie;
        });
        connect(store, &QWebEngineCookieStore::cookieRemoved, this, &CookieList::remove);
        // Called after the connections, since the stored cookies arrive through cookieAdded. They
        // come later, from the event loop, so a new list starts out empty.
        store->loadAllCookies();
    }

    // Gives the one list of the profile's store, creating it on first use; views on the same
    // profile share it.
    static CookieList *Of(QWebEngineProfile *profile)
    {
        QWebEngineCookieStore *store = profile->cookieStore();
        auto *list = store->findChild<CookieList *>(QStringLiteral("quorvelCookieList"), Qt::FindDirectChildrenOnly);
        return list ? list : new CookieList(store);
    }

    QList<QNetworkCookie> ForHost(const QString &host) const
    {
        QList<QNetworkCookie> found;
        for (const QNetworkCookie &cookie : m_cookies) {
            const QString domain = cookie.domain().startsWith(QLatin1Char('.')) ? cookie.domain().mid(1) : cookie.domain();
            if (!host.isEmpty() && (domain.compare(host, Qt::CaseInsensitive) == 0
                                    || host.endsWith(QLatin1Char('.') + domain, Qt::CaseInsensitive)))
                found << cookie;
        }
        return found;
    }

    void Delete(const QNetworkCookie &cookie)
    {
        m_store->deleteCookie(cookie);
        // Dropped at once, so that the list is right before the store reports the removal; that
        // later report then finds nothing to remove.
        remove(cookie);
    }

private:
    void remove(const QNetworkCookie &cookie)
    {
        m_cookies.removeIf([&](const QNetworkCookie &kept) { return kept.hasSameIdentifier(cookie); });
    }

    QWebEngineCookieStore *m_store;
    QList<QNetworkCookie> m_cookies;
};

// Null for a null view or one that is not engine-backed; the callers below treat that as a page of
// no site.
QWebEnginePage *pageOf(WebView *view)
{
    auto *engineView = qobject_cast<EngineWebView *>(view);
    return engineView ? engineView->enginePage() : nullptr;
}

} // namespace

namespace SiteData {

Connection ConnectionOf(WebView *view)
{
    QWebEnginePage *page = pageOf(view);
    if (!page)
        return Connection::None;
    const QUrl url = page->url();
    if (url.scheme() == QLatin1String("http"))
        return Connection::Plain;
    if (url.scheme() != QLatin1String("https"))
        return Connection::None;
    return PageSecurity::ShownAfterWarning(url) ? Connection::AfterWarning : Connection::Secure;
}

QList<QSslCertificate> CertificateChain(WebView *view)
{
    QWebEnginePage *page = pageOf(view);
    return page ? PageSecurity::AcceptedChain(page->url()) : QList<QSslCertificate>();
}

void WatchCookies(WebView *view)
{
    if (QWebEnginePage *page = pageOf(view))
        CookieList::Of(page->profile());
}

QList<QNetworkCookie> Cookies(WebView *view)
{
    QWebEnginePage *page = pageOf(view);
    return page ? CookieList::Of(page->profile())->ForHost(page->url().host()) : QList<QNetworkCookie>();
}

void DeleteCookies(WebView *view)
{
    QWebEnginePage *page = pageOf(view);
    if (!page)
        return;
    CookieList *list = CookieList::Of(page->profile());
    // ForHost returns a list of its own, so Delete may change the kept cookies during the loop.
    for (const QNetworkCookie &cookie : list->ForHost(page->url().host()))
        list->Delete(cookie);
}

} // namespace SiteData
