#include "frame/sessionkeeper.h"

#include "app/basquorvel.h"
#include "browser/window/frmbrowser.h"
#include "browser/internetsettings.h"
#include "platform/requestthrottle.h"
#include "browser/webview.h"
#include "frame/launcher.h"
#include "platform/logcategories.h"
#include "platform/prompts.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// A crash or a kill loses at most this much of the session.
constexpr int kWriteIntervalMs = 1000;

frmBrowser *ordinaryBrowser(QMdiSubWindow *sub)
{
    frmBrowser *b = sub ? AsBrowser(sub->widget()) : nullptr;
    return b && !b->IsPrivate() ? b : nullptr;
}

} // namespace

SessionKeeper::SessionKeeper(QMdiArea *area, QObject *parent, RequestThrottle::Clock clock)
    : QObject(parent), m_area(area),
      m_throttle(new RequestThrottle(kWriteIntervalMs, [this](int, int) { Write(); }, this, std::move(clock)))
{
    connect(m_area, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *sub) {
        if (ordinaryBrowser(sub))
            Changed();
    });
}

void SessionKeeper::Watch(QMdiSubWindow *sub)
{
    frmBrowser *b = ordinaryBrowser(sub);
    if (!b)
        return;
    sub->installEventFilter(this);
    connect(b, &frmBrowser::HistoryChanged, this, &SessionKeeper::Changed);
    connect(sub, &QObject::destroyed, this, [this, sub] {
        m_normalGeometry.remove(sub);
        m_gone.remove(sub);
    });
    Changed();
}

bool SessionKeeper::eventFilter(QObject *watched, QEvent *event)
{
    auto *sub = static_cast<QMdiSubWindow *>(watched);
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
        if (!sub->isMinimized() && !sub->isMaximized())
            m_normalGeometry.insert(sub, sub->geometry());
        Changed();
        break;
    case QEvent::WindowStateChange:
        Changed();
        break;
    case QEvent::Close:
        Closing(sub);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void SessionKeeper::Closing(QMdiSubWindow *sub)
{
    if (m_finished || m_gone.contains(sub))
        return;
    m_gone.insert(sub);
    const SessionWindow window = Capture(sub);
    // A blocked page would only close its window again.
    if (IsAllowed(window.address, QString())) {
        m_closed.prepend(window);
        if (m_closed.size() > kMostClosed)
            m_closed.removeLast();
    }
    Changed();
}

SessionWindow SessionKeeper::Capture(QMdiSubWindow *sub) const
{
    frmBrowser *b = ordinaryBrowser(sub);
    SessionWindow w;
    w.address = b->brwWebBrowser->LocationURL();
    w.history = b->History();
    w.state = sub->isMinimized()   ? SessionWindow::Minimized
              : sub->isMaximized() ? SessionWindow::Maximized
                                   : SessionWindow::Normal;
    w.geometry = w.state == SessionWindow::Normal ? sub->geometry() : m_normalGeometry.value(sub, sub->geometry());
    return w;
}

Session SessionKeeper::Current() const
{
    Session session;
    QMdiSubWindow *current = m_area->currentSubWindow();
    for (QMdiSubWindow *sub : m_area->subWindowList(QMdiArea::CreationOrder)) {
        if (!ordinaryBrowser(sub) || m_gone.contains(sub))
            continue;
        if (sub == current)
            session.active = int(session.windows.size());
        session.windows << Capture(sub);
    }
    return session;
}

void SessionKeeper::Changed()
{
    // Posted: a change often arrives in the middle of a window's own event (a close, a move).
    if (m_finished || m_posted)
        return;
    m_posted = true;
    QTimer::singleShot(0, this, [this] {
        m_posted = false;
        if (!m_finished)
            m_throttle->Request(0, 0);
    });
}

void SessionKeeper::Write()
{
    // After the last write only the frame's closing windows would be seen.
    if (m_finished)
        return;
    // With restore off nothing is written; the choice is read at each write, as the user can
    // change it while the program runs.
    if (InternetSettings::RestoreWindows() && !SessionFile::Write(Current()))
        qCWarning(lcSession) << "the session could not be written to" << SessionFile::Path();
}

void SessionKeeper::Finish()
{
    if (m_finished)
        return;
    m_throttle->Cancel();
    Write();
    m_finished = true;
}

bool SessionKeeper::Restore()
{
    if (!InternetSettings::RestoreWindows())
        return false;
    Session session;
    QString keptAs;
    switch (SessionFile::Read(&session, &keptAs)) {
    case SessionFile::ReadResult::Missing:
        return false;
    case SessionFile::ReadResult::Damaged:
        // Told once the frame is up: the damaged file has gone aside and is not read again.
        QTimer::singleShot(0, this, [keptAs] {
            prompts().MsgBox(QStringLiteral("前回のウィンドウを開けませんでした。ウィンドウの記録が壊れていたため、"
                                            "次の名前で残しました。\n%1").arg(keptAs),
                             AppTitle());
        });
        return false;
    case SessionFile::ReadResult::Read:
        break;
    }
    if (session.windows.isEmpty())
        return false;
    QList<QPointer<QMdiSubWindow>> subs;
    for (const SessionWindow &w : session.windows)
        subs << Reopen(w)->subWindow();
    // Placed once the frame is on the screen: the area places children added before that itself.
    QTimer::singleShot(0, this, [this, subs, session] {
        for (int i = 0; i < subs.size(); ++i) {
            if (subs[i])
                Place(subs[i], session.windows[i]);
        }
        if (session.active >= 0 && subs[session.active])
            m_area->setActiveSubWindow(subs[session.active]);
    });
    return true;
}

bool SessionKeeper::ReopenClosed()
{
    if (m_closed.isEmpty())
        return false;
    const SessionWindow window = m_closed.takeFirst();
    // Back where it was, with its size and state, not in the next cascade spot.
    Place(Reopen(window)->subWindow(), window);
    return true;
}

frmBrowser *SessionKeeper::Reopen(const SessionWindow &window)
{
    frmBrowser *b = OpenBrowserWindow(window.address);
    b->SetHistory(window.history);
    return b;
}

void SessionKeeper::Place(QMdiSubWindow *sub, const SessionWindow &window)
{
    // The area maximizes a new child beside a maximized one; a normal window is made normal.
    if (window.state == SessionWindow::Normal && (sub->isMaximized() || sub->isMinimized()))
        sub->showNormal();
    if (window.geometry.isValid())
        sub->setGeometry(window.geometry);
    if (window.state == SessionWindow::Maximized)
        sub->showMaximized();
    else if (window.state == SessionWindow::Minimized)
        sub->showMinimized();
}
