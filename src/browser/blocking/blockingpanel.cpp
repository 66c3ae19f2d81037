#include "browser/blocking/blockingpanel.h"

#include "browser/blocking/contentblocker.h"

#include <QMenu>
#include <QUrl>

BlockingPanel::BlockingPanel(std::function<QString()> address, bool privateWindow, QWidget *parent)
    : QToolButton(parent), m_address(std::move(address)), m_private(privateWindow)
{
    setObjectName(QStringLiteral("cmdBlocking"));
    setAutoRaise(true);
    setFocusPolicy(Qt::TabFocus);
    setPopupMode(QToolButton::InstantPopup);
    setToolButtonStyle(Qt::ToolButtonTextOnly);
    setAccessibleDescription(QStringLiteral("このページでブロックした広告とトラッカーの数"));
    auto *menu = new QMenu(this);
    mnuSiteOff = menu->addAction(QStringLiteral("このサイトでは広告をブロックしない"));
    mnuSiteOff->setObjectName(QStringLiteral("mnuBlockingSiteOff"));
    mnuSiteOff->setCheckable(true);
    setMenu(menu);
    connect(menu, &QMenu::aboutToShow, this,
            [this] { mnuSiteOff->setChecked(ContentBlocker::instance()->IsSiteDisabled(Host())); });
    connect(mnuSiteOff, &QAction::triggered, this, &BlockingPanel::SiteOff);
    connect(ContentBlocker::instance(), &ContentBlocker::RequestBlocked, this, &BlockingPanel::Counted);
    Show();
}

void BlockingPanel::DocumentStarted()
{
    m_blocked = 0;
    Show();
}

QString BlockingPanel::Host() const
{
    return QUrl(m_address()).host();
}

void BlockingPanel::Counted(const QUrl &page)
{
    // The blocker tells the page by its address: the one this window shows.
    const QUrl shown(m_address());
    if (page.adjusted(QUrl::RemoveFragment) != shown.adjusted(QUrl::RemoveFragment))
        return;
    ++m_blocked;
    Show();
}

void BlockingPanel::Show()
{
    const bool off = !ContentBlocker::instance()->Enabled() || ContentBlocker::instance()->IsSiteDisabled(Host());
    setText(off ? QStringLiteral("広告ブロック オフ") : QStringLiteral("広告ブロック %1").arg(m_blocked));
    setAccessibleName(text());
}

void BlockingPanel::SiteOff(bool off)
{
    const QString host = Host();
    if (host.isEmpty())
        return;
    ContentBlocker::instance()->SetSiteDisabled(host, off, m_private);
    m_blocked = 0;
    Show();
    emit ReloadRequested();
}
