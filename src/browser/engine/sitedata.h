#pragma once
// What the engine knows of the site of the page a web view shows: how it was reached, the
// certificate where the engine gave one, and the site's cookies in the view's profile.

#include <QList>

class QNetworkCookie;
class QSslCertificate;
class WebView;

namespace SiteData {

enum class Connection {
    None,         // the start page, about: and other pages of no site
    Secure,       // https the engine let through without a warning
    AfterWarning, // https shown after the user went on past a certificate warning
    Plain,        // http
};

Connection ConnectionOf(WebView *view);
// The chain the engine showed with a certificate warning, the server's first. The engine
// gives none for a certificate it found valid.
QList<QSslCertificate> CertificateChain(WebView *view);

// Starts following the cookies of the view's profile, so that they are known when asked.
void WatchCookies(WebView *view);
// The cookies of the page's host (and of the domains above it that it receives).
QList<QNetworkCookie> Cookies(WebView *view);
void DeleteCookies(WebView *view);

} // namespace SiteData
