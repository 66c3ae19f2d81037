/*
 * Links a window's web view, its password bar and the key button in the address box. A submitted
 * sign-in is checked against the list and the keyring, held in m_offered and m_password while the
 * bar asks, and stored once the user agrees. Filling runs the other way: the list names the logins
 * of an origin, the keyring gives the password, and the view receives both. Keyring answers arrive
 * in callbacks, so these carry their own copies of what they need.
 */
#include "browser/passwords/passwordkeeper.h"

#include "browser/pagepermission.h"
#include "browser/passwords/passwordvault.h"
#include "browser/webview.h"
#include "platform/resourceicon.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>

#include <utility>

namespace {
// Told once a run: a user without a keyring does not want the same bar after every sign-in.
bool g_toldNoKeyring = false;
} // namespace

PasswordKeeper::PasswordKeeper(WebView *view, PasswordBar *bar, QLineEdit *address, bool privateWindow)
    : QObject(view), m_view(view), m_bar(bar), m_address(address),
      m_key(new QAction(ResourceIcon(QStringLiteral(":/browser/key")), QStringLiteral("保存したパスワードを入力"), this)),
      m_private(privateWindow)
{
    m_key->setObjectName(QStringLiteral("actFillLogin"));
    // Hidden after it is added: the address box shows an action's button as it is added.
    address->addAction(m_key, QLineEdit::TrailingPosition);
    m_key->setVisible(false);
    connect(m_key, &QAction::triggered, this, &PasswordKeeper::onKeyTriggered);
    connect(view, &WebView::NavigateComplete2, this, &PasswordKeeper::ShowKey);
    connect(view, &WebView::SignInSubmitted, this, &PasswordKeeper::onSignIn);
    connect(view, &WebView::LoginFieldFocused, this, &PasswordKeeper::onFieldFocused);
    connect(bar, &PasswordBar::Answered, this, &PasswordKeeper::onAnswered);
}

void PasswordKeeper::onSignIn(const QUrl &origin, const QString &user, const QString &password)
{
    if (m_private || LoginList::IsNeverSave(origin))
        return;
    if (!PasswordVault::Available()) {
        // exchange returns the old flag and sets it: the first call sees false and tells, later
        // ones see true and stay silent. The flag is shared by all windows of the process.
        if (!std::exchange(g_toldNoKeyring, true))
            m_bar->Tell(QStringLiteral("パスワードを保存するにはキーリング（Secret Service）が必要です"));
        return;
    }
    const Login login{origin, user};
    // A login not in the list is offered as new. A listed one is first compared with the keyring.
    if (!LoginList::Contains(login)) {
        m_offered = login;
        m_password = password;
        Offer(false);
        return;
    }
    PasswordVault::Read(login, this, [this, login, password](bool ok, const QString &kept) {
        // An unchanged password needs no question. A changed one, or one the keyring could not
        // give, is offered as an update.
        if (ok && kept == password)
            return;
        m_offered = login;
        m_password = password;
        Offer(true);
    });
}

void PasswordKeeper::Offer(bool update)
{
    m_bar->Offer(PagePermissions::SiteName(m_offered.origin), update);
}

void PasswordKeeper::onAnswered(PasswordBar::Answer answer)
{
    // Taking both values out leaves the members empty, so the password is not held on after the
    // answer.
    const Login login = std::exchange(m_offered, {});
    const QString password = std::exchange(m_password, {});
    // Closing a message from Tell also sends an answer; with no offer pending there is nothing to
    // do.
    if (login.origin.isEmpty())
        return;
    // NotNow matches neither branch: nothing is recorded, and the next sign-in brings the question
    // again.
    if (answer == PasswordBar::Answer::Never) {
        LoginList::SetNeverSave(login.origin, true);
    } else if (answer == PasswordBar::Answer::Save) {
        PasswordVault::Store(login, password, this, [this, login](bool ok, const QString &message) {
            // The list names only what the keyring holds.
            if (ok) {
                // The list is changed before ShowKey, which reads it. After an update Add finds
                // the login already there and changes nothing.
                LoginList::Add(login);
                ShowKey();
            } else
                m_bar->Tell(message);
        });
    }
}

void PasswordKeeper::onFieldFocused(const QUrl &origin)
{
    const QList<Login> logins = LoginList::Of(origin);
    // With several accounts the one added first is filled; the key button lets the user pick
    // another.
    if (!logins.isEmpty())
        Fill(logins.first());
}

void PasswordKeeper::Fill(const Login &login)
{
    PasswordVault::Read(login, this, [this, login](bool ok, const QString &password) {
        // The view may have gone, or its page changed, before the answer comes. So the pointer is
        // tested and the origin of the lookup is sent along.
        if (ok && m_view)
            m_view->FillLogin(login.origin, login.user, password);
    });
}

QUrl PasswordKeeper::PageOrigin() const
{
    const QUrl url(m_view->LocationURL());
    // Leaves scheme, host and port. Logins are matched by comparing whole URLs, so a leftover path
    // or query would make the lookup find nothing.
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void PasswordKeeper::ShowKey()
{
    m_key->setVisible(m_view && !LoginList::Of(PageOrigin()).isEmpty());
}

void PasswordKeeper::onKeyTriggered()
{
    const QList<Login> logins = LoginList::Of(PageOrigin());
    // A single account is filled at once; a choice between several needs the menu.
    if (logins.size() == 1) {
        Fill(logins.first());
        return;
    }
    QMenu menu(m_address);
    menu.setObjectName(QStringLiteral("mnuLogins"));
    for (const Login &login : logins)
        connect(menu.addAction(login.user.isEmpty() ? QStringLiteral("（ユーザー名なし）") : login.user), &QAction::triggered,
                this, [this, login] { Fill(login); });
    // The menu lives on the stack, so it must run with exec, which waits until it closes.
    menu.exec(m_address->mapToGlobal(m_address->rect().bottomRight()));
}
