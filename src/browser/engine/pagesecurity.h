#pragma once
// What a page asks of the user for its security: signing in to a site or proxy, and going on
// past a certificate error. Lives as a child of the page it watches.

#include <QList>
#include <QObject>
#include <QUrl>

class QAuthenticator;
class QSslCertificate;
class QWebEngineCertificateError;
class QWebEnginePage;

class PageSecurity : public QObject {
    Q_OBJECT
public:
    explicit PageSecurity(QWebEnginePage *page);

    // The Japanese wording of a certificate problem.
    static QString CertificateProblem(const QWebEngineCertificateError &error);
    // The user went on past a certificate warning for the origin's host in this run: the
    // engine shows its pages without asking again.
    static bool ShownAfterWarning(const QUrl &origin);
    // The certificate chain the user went on with for the origin's host, the server's first;
    // empty when there was no warning.
    static QList<QSslCertificate> AcceptedChain(const QUrl &origin);

private:
    // Fills in the authenticator from the user's answer; on Cancel makes it null, which the
    // engine takes as "give up this load".
    static void SignIn(const QString &site, QAuthenticator *authenticator);
    // Decides one error: accepted only for this load when the user goes on, refused otherwise.
    static void DecideCertificate(QWebEngineCertificateError error);
};
