/*
 * Puts the engine's sign-in requests and certificate errors to the user and hands the answers back
 * through the engine's own objects. The constructor hooks the signals of one page; a sign-in is
 * answered before its signal returns, while a certificate error is deferred and decided from the
 * event loop. Hosts the user goes on to are kept in one table for the whole process, so the static
 * queries answer alike for every page, whichever page showed the warning.
 */
#include "browser/engine/pagesecurity.h"

#include "browser/address/shownaddress.h"
#include "browser/address/siteaddress.h"
#include "platform/prompts.h"

#include <QAuthenticator>
#include <QHash>
#include <QSslCertificate>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEnginePage>

namespace {

// Hosts whose certificate warning the user went past in this run, with the chain shown.
QHash<QString, QList<QSslCertificate>> g_warnedHosts;

// A type without a case here leaves the switch and gets the general wording at the end. The
// results are string literals, so the pointers stay valid and need no freeing.
const char16_t *problemText(QWebEngineCertificateError::Type type)
{
    using E = QWebEngineCertificateError;
    switch (type) {
    case E::SslPinnedKeyNotInCertificateChain:
        return u"サーバーの証明書が、このサイトに固定された公開鍵と一致しません。";
    case E::CertificateCommonNameInvalid:
        return u"証明書の名前がサイトのアドレスと一致しません。";
    case E::CertificateDateInvalid:
        return u"証明書の有効期限が切れているか、まだ有効になっていません。";
    case E::CertificateAuthorityInvalid:
        return u"証明書は信頼された証明機関から発行されたものではありません。";
    case E::CertificateContainsErrors:
        return u"証明書に誤りがあります。";
    case E::CertificateNoRevocationMechanism:
        return u"証明書には失効を確認する手段がありません。";
    case E::CertificateUnableToCheckRevocation:
        return u"証明書が失効しているかどうかを確認できません。";
    case E::CertificateRevoked:
        return u"証明書は失効しています。";
    case E::CertificateInvalid:
        return u"証明書が無効です。";
    case E::CertificateWeakSignatureAlgorithm:
        return u"証明書の署名に安全でないアルゴリズムが使われています。";
    case E::CertificateNonUniqueName:
        return u"証明書の名前が一意ではありません。";
    case E::CertificateWeakKey:
        return u"証明書の鍵が短すぎるか、安全ではありません。";
    case E::CertificateNameConstraintViolation:
        return u"証明書の名前が、発行元に許された範囲を外れています。";
    case E::CertificateValidityTooLong:
        return u"証明書の有効期間が長すぎます。";
    case E::CertificateTransparencyRequired:
        return u"証明書が証明書の透明性 (Certificate Transparency) の要件を満たしていません。";
    case E::CertificateSymantecLegacy:
        return u"証明書は、信頼されなくなった旧 Symantec の証明機関から発行されています。";
    case E::CertificateKnownInterceptionBlocked:
        return u"通信の傍受に使われることが知られている証明書です。";
    case E::SslObsoleteVersion:
        return u"サーバーは古く安全でない SSL/TLS のバージョンを使っています。";
    }
    return u"証明書に問題があります。";
}

} // namespace

// The page becomes the parent, so this object and its connections end with it and the creator need
// not keep the pointer.
PageSecurity::PageSecurity(QWebEnginePage *page) : QObject(page)
{
    // The engine reads the authenticator as soon as the signal returns, so SignIn has to fill it
    // in before then; this question cannot be put off as the certificate one is.
    connect(page, &QWebEnginePage::authenticationRequired, this,
            [](const QUrl &url, QAuthenticator *authenticator) { SignIn(SiteOf(url), authenticator); });
    connect(page, &QWebEnginePage::proxyAuthenticationRequired, this,
            [](const QUrl &, QAuthenticator *authenticator, const QString &proxyHost) {
                SignIn(QStringLiteral("プロキシ %1").arg(proxyHost), authenticator);
            });
    // The signal hands over a const reference that ends with the call. Copies share the engine's
    // pending decision, so deferring and later answering the copy settles the original error.
    connect(page, &QWebEnginePage::certificateError, this, [page](const QWebEngineCertificateError &error) {
        QWebEngineCertificateError decision = error;
        // Asked from the event loop, not from inside the engine's call.
        decision.defer();
        // With the page as context, the call is dropped if the page goes before the event loop
        // gets to it.
        QTimer::singleShot(0, page, [decision] { DecideCertificate(decision); });
    });
}

QString PageSecurity::CertificateProblem(const QWebEngineCertificateError &error)
{
    return QString::fromUtf16(problemText(error.type()));
}

void PageSecurity::SignIn(const QString &site, QAuthenticator *authenticator)
{
    QString user;
    QString password;
    if (!prompts().Credentials(site, authenticator->realm(), &user, &password)) {
        *authenticator = QAuthenticator();
        return;
    }
    authenticator->setUser(user);
    authenticator->setPassword(password);
}

bool PageSecurity::ShownAfterWarning(const QUrl &origin)
{
    return g_warnedHosts.contains(origin.host());
}

QList<QSslCertificate> PageSecurity::AcceptedChain(const QUrl &origin)
{
    return g_warnedHosts.value(origin.host());
}

void PageSecurity::DecideCertificate(QWebEngineCertificateError error)
{
    // Nothing is kept here. The engine itself lets the same certificate pass on the same host
    // for the rest of the session once it has been accepted, as browsers do.
    if (!error.isOverridable()) {
        error.rejectCertificate();
        return;
    }
    // Both values go into one arg() call, so a percent escape in the address, such as %20, is not
    // taken for a place marker when the problem text is put in.
    const QString text = QStringLiteral("このサイトのセキュリティ証明書には問題があります。\n\n"
                                        "アドレス: %1\n問題: %2\n\n"
                                        "続行すると、送受信する情報を第三者に読み取られたり"
                                        "改ざんされたりするおそれがあります。")
                             .arg(ShownAddress(error.url().adjusted(QUrl::RemovePassword)), CertificateProblem(error));
    if (prompts().Caution(text, QStringLiteral("セキュリティの警告"), QStringLiteral("このまま続行(&C)"),
                          QStringLiteral("戻る(&B)"))) {
        // Recorded before accepting, so the host already counts as warned when its page begins to
        // show. The key is the host alone: ports 443 and 8443 of one host share an entry, and a
        // later warning replaces the chain.
        g_warnedHosts.insert(error.url().host(), error.certificateChain());
        error.acceptCertificate();
    }
    else
        error.rejectCertificate();
}
