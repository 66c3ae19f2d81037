#pragma once
// The page's forms as the program sees them: a script in a world of its own (page scripts can
// neither see nor change it) reports submitted sign-ins, the user's focus on a sign-in field and
// text the user typed into a form and has not sent, and fills a form when told to, through a
// web channel in that world.

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

class QWebChannel;
class QWebEnginePage;

class LoginBridge : public QObject {
    Q_OBJECT
public:
    LoginBridge(QWebEnginePage *page, QObject *parent);

    // Fills the focused sign-in form of the main frame, if its origin is still origin.
    void Fill(const QUrl &origin, const QString &user, const QString &password);
    // Whether a document of the page (main frame or frame) holds text the user typed into a
    // form and has not sent: closing the page would lose it.
    bool HasTypedText() const { return !m_typedDocuments.isEmpty(); }

    // Called by the page's script only.
    Q_INVOKABLE void submitted(const QString &origin, const QString &user, const QString &password);
    Q_INVOKABLE void fieldFocused(const QString &origin);
    Q_INVOKABLE void scriptReady(const QString &origin);
    Q_INVOKABLE void formTextTyped(const QString &document, bool typed);
    Q_INVOKABLE void documentStarted();

signals:
    void SignInSubmitted(const QUrl &origin, const QString &user, const QString &password);
    void LoginFieldFocused(const QUrl &origin);
    // To the page's script.
    void fill(const QString &origin, const QString &user, const QString &password);

private:
    // The reported origin is the page's own (or the one it is just leaving): a script that
    // runs where it should not is not believed.
    bool IsPageOrigin(const QUrl &origin) const;

    QWebEnginePage *m_page;
    QWebChannel *m_channel;
    QUrl m_previousOrigin;
    QUrl m_origin;
    // The document's script listens for fills; until then a fill waits (user, password).
    bool m_ready = false;
    QStringList m_pendingFill;
    QSet<QString> m_typedDocuments; // as the documents' scripts name them
};
