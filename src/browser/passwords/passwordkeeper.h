#pragma once
// A browser window's sign-ins: offers to keep one its page sent, and fills a kept one when
// the user goes into a sign-in field of the same origin.

#include "browser/passwords/loginlist.h"
#include "browser/passwords/passwordbar.h"

#include <QObject>
#include <QPointer>

class WebView;

class PasswordKeeper : public QObject {
    Q_OBJECT
public:
    // A private window is offered nothing; it still fills what is kept.
    PasswordKeeper(WebView *view, PasswordBar *bar, bool privateWindow);

private:
    void onSignIn(const QUrl &origin, const QString &user, const QString &password);
    void onFieldFocused(const QUrl &origin);
    void onAnswered(PasswordBar::Answer answer);
    void Offer(bool update);

    QPointer<WebView> m_view;
    PasswordBar *m_bar;
    const bool m_private;
    // The sign-in offered, until the bar is answered; in memory only.
    Login m_offered;
    QString m_password;
};
