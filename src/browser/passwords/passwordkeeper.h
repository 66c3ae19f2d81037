#pragma once
// A browser window's sign-ins: offers to keep one its page sent, and fills a kept one when
// the user goes into a sign-in field of the same origin.

#include "browser/passwords/loginlist.h"
#include "browser/passwords/passwordbar.h"

#include <QObject>
#include <QPointer>

class QAction;
class QLineEdit;
class WebView;

class PasswordKeeper : public QObject {
    Q_OBJECT
public:
    // A private window is offered nothing; it still fills what is kept. The key button in the
    // address box fills, or lists the site's accounts, while the page has kept sign-ins.
    PasswordKeeper(WebView *view, PasswordBar *bar, QLineEdit *address, bool privateWindow);

private:
    void onSignIn(const QUrl &origin, const QString &user, const QString &password);
    void onFieldFocused(const QUrl &origin);
    void onAnswered(PasswordBar::Answer answer);
    void Offer(bool update);
    void Fill(const Login &login);
    void onKeyTriggered();
    void ShowKey();
    QUrl PageOrigin() const;

    QPointer<WebView> m_view;
    PasswordBar *m_bar;
    QLineEdit *m_address;
    QAction *m_key;
    const bool m_private;
    // The sign-in offered, until the bar is answered; in memory only.
    Login m_offered;
    QString m_password;
};
