#include "frame/windowbar.h"

#include "browser/window/frmbrowser.h"
#include "browser/window/keycommands.h"
#include "platform/userstore.h"

#include <QContextMenuEvent>
#include <QEvent>
#include <QIcon>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <algorithm>

namespace {

const QString kStoreKey = QStringLiteral("Settings/WindowBar");

frmBrowser *browserOf(const QMdiSubWindow *sub)
{
    return sub ? AsBrowser(sub->widget()) : nullptr;
}

} // namespace

WindowBar::WindowBar(QMdiArea *area, QWidget *parent)
    : QTabBar(parent), m_area(area), m_rebuild(new QTimer(this))
{
    setObjectName(QStringLiteral("picWindowBar"));
    setAccessibleName(QStringLiteral("ウィンドウバー"));
    setDocumentMode(true);
    setExpanding(false);
    setUsesScrollButtons(true);
    setElideMode(Qt::ElideRight);
    setDrawBase(false);
    setIconSize(QSize(16, 16));
    // The page keeps the keyboard: the bar is for the mouse.
    setFocusPolicy(Qt::NoFocus);
    m_rebuild->setSingleShot(true);
    m_rebuild->setInterval(0);
    connect(m_rebuild, &QTimer::timeout, this, &WindowBar::Rebuild);
    connect(m_area, &QMdiArea::subWindowActivated, this, &WindowBar::ShowActive);
    connect(this, &QTabBar::currentChanged, this, &WindowBar::Activate);
}

bool WindowBar::Stored()
{
    return UserStore::Open()->value(kStoreKey, false).toBool();
}

void WindowBar::Store(bool shown)
{
    UserStore::Open()->setValue(kStoreKey, shown);
}

void WindowBar::Watch(QMdiSubWindow *sub)
{
    sub->installEventFilter(this);
    // Deferred: a closing window is still in the area's list while it is destroyed.
    connect(sub, &QObject::destroyed, m_rebuild, qOverload<>(&QTimer::start));
    if (!m_kept)
        return;
    // A new window is the last of the area's list: its tab goes at the end, without making
    // every other tab again (many windows opened at once would cost each other's tabs).
    const QList<QMdiSubWindow *> windows = m_area->subWindowList();
    if (m_rebuild->isActive() || windows.isEmpty() || windows.last() != sub) {
        Rebuild();
        return;
    }
    if (browserOf(sub)) {
        m_following = true;
        m_windows.append(sub);
        addTab(QString());
        ShowCaption(count() - 1);
        m_following = false;
    }
    ShowActive();
}

QMdiSubWindow *WindowBar::WindowAt(int index) const
{
    return index >= 0 && index < m_windows.size() ? m_windows[index].data() : nullptr;
}

void WindowBar::setVisible(bool visible)
{
    if (visible != m_kept) {
        m_kept = visible;
        Rebuild();
    }
    QTabBar::setVisible(visible);
}

bool WindowBar::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::WindowTitleChange || event->type() == QEvent::WindowIconChange) {
        const int index = m_windows.indexOf(qobject_cast<QMdiSubWindow *>(watched));
        if (index >= 0)
            ShowCaption(index);
    }
    return QTabBar::eventFilter(watched, event);
}

void WindowBar::Rebuild()
{
    m_following = true;
    while (count() > 0)
        removeTab(count() - 1);
    m_windows.clear();
    const QList<QMdiSubWindow *> windows = m_kept ? m_area->subWindowList() : QList<QMdiSubWindow *>();
    for (QMdiSubWindow *sub : windows) {
        if (!browserOf(sub))
            continue;
        m_windows.append(sub);
        addTab(QString());
        ShowCaption(count() - 1);
    }
    m_following = false;
    ShowActive();
}

void WindowBar::ShowActive()
{
    const int index = m_windows.indexOf(m_area->currentSubWindow());
    if (index < 0)
        return;
    m_following = true;
    setCurrentIndex(index);
    m_following = false;
}

void WindowBar::ShowCaption(int index)
{
    QMdiSubWindow *sub = WindowAt(index);
    const frmBrowser *browser = browserOf(sub);
    if (!browser)
        return;
    const QString caption = browser->Caption();
    // An ampersand in a caption is a character, not an access key.
    // Only what changed is set: a new text or picture lays every tab out again (a picture even
    // in a hidden bar), and a loading window sets its caption many times.
    const QString text = QString(caption).replace(u'&', QStringLiteral("&&"));
    if (tabText(index) != text)
        setTabText(index, text);
    setTabToolTip(index, caption);
    const QIcon icon = sub->windowIcon();
    if (tabIcon(index).cacheKey() != icon.cacheKey())
        setTabIcon(index, icon);
}

void WindowBar::Activate(int index)
{
    QMdiSubWindow *sub = WindowAt(index);
    if (m_following || !sub)
        return;
    m_area->setActiveSubWindow(sub);
}

QSize WindowBar::tabSizeHint(int index) const
{
    QSize size = QTabBar::tabSizeHint(index);
    size.setWidth(std::min(size.width(), fontMetrics().averageCharWidth() * 28));
    return size;
}

void WindowBar::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        Close(WindowAt(tabAt(event->position().toPoint())));
        event->accept();
        return;
    }
    QTabBar::mouseReleaseEvent(event);
}

void WindowBar::contextMenuEvent(QContextMenuEvent *event)
{
    const int index = tabAt(event->pos());
    if (!WindowAt(index))
        return;
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("mnuWindowBar"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // By the window, not the tab: the tabs may change while the menu is open.
    const QPointer<QMdiSubWindow> sub = WindowAt(index);
    menu->addAction(QStringLiteral("閉じる(&C)"), this, [sub] { Close(sub); });
    menu->addAction(QStringLiteral("他を全て閉じる(&O)"), this, [this, sub] { CloseOthers(sub); })
        ->setEnabled(m_windows.size() > 1);
    menu->addAction(QStringLiteral("再読み込み(&R)"), this, [sub] { Reload(sub); });
    menu->popup(event->globalPos());
}

void WindowBar::Close(QMdiSubWindow *sub)
{
    if (frmBrowser *browser = browserOf(sub))
        browser->CloseWindow();
}

void WindowBar::CloseOthers(QMdiSubWindow *kept)
{
    if (!kept)
        return;
    for (const QPointer<QMdiSubWindow> &sub : m_windows) {
        if (sub != kept)
            Close(sub);
    }
}

void WindowBar::Reload(QMdiSubWindow *sub)
{
    if (frmBrowser *browser = browserOf(sub))
        RunKeyCommand(*browser, KeyCommand::Refresh);
}
