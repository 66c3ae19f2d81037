#pragma once
// The frame's memory of its ordinary browser windows: the session file, kept up to date soon
// after each change and read back at start-up, and the windows closed in this run.

#include "app/sessionfile.h"
#include "platform/requestthrottle.h"

#include <QHash>
#include <QObject>
#include <QSet>

class QMdiArea;
class QMdiSubWindow;
class frmBrowser;

class SessionKeeper : public QObject {
    Q_OBJECT
public:
    // At most this many closed windows are kept, the most recent first.
    static constexpr int kMostClosed = 10;

    // Without a clock the writes are spaced on the process's steady clock.
    explicit SessionKeeper(QMdiArea *area, QObject *parent = nullptr, RequestThrottle::Clock clock = {});

    // Follows a new child window; private windows are left out of everything.
    void Watch(QMdiSubWindow *sub);
    // Start-up with restore on: opens the last run's windows; false when there were none
    // (then the frame opens its first window as usual). A damaged file is kept aside and
    // the user told once.
    bool Restore();
    // The frame closes: the session is written as it stands, and nothing after is recorded or
    // written, so that the file keeps the windows as the frame left them.
    void Finish();
    // A change waits to be written.
    bool WritePending() const { return m_posted || m_throttle->Pending(); }
    // Reopens the most recently closed window with its address and history; false when none.
    bool ReopenClosed();
    int ClosedCount() const { return int(m_closed.size()); }
    // The ordinary windows as they stand, in creation order.
    Session Current() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SessionWindow Capture(QMdiSubWindow *sub) const;
    static frmBrowser *Reopen(const SessionWindow &window);
    static void Place(QMdiSubWindow *sub, const SessionWindow &window);
    // Schedules a write, on the next turn of the event loop and at most once a second.
    void Changed();
    void Write();
    void Closing(QMdiSubWindow *sub);

    QMdiArea *m_area;
    RequestThrottle *m_throttle;
    QHash<QMdiSubWindow *, QRect> m_normalGeometry;
    QSet<QMdiSubWindow *> m_gone; // closed, not yet deleted
    QList<SessionWindow> m_closed;
    bool m_posted = false;
    bool m_finished = false;
};
