/*
 * Works out from the stacking order which child windows have a visible part and tells each
 * frmBrowser through SetShown. Events from the viewport, the frame and the watched windows start a
 * zero-interval timer, and its timeout runs Update for the whole stack. ShowNow runs ahead of that
 * timer and can only turn a window on; turning one off is left to Update.
 */
#include "frame/windowcoverage.h"

#include "browser/window/frmbrowser.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegion>

WindowCoverage::WindowCoverage(QMdiArea *area, QWidget *frame) : QObject(area), m_area(area), m_frame(frame)
{
    m_update.setSingleShot(true);
    m_update.setInterval(0);
    connect(&m_update, &QTimer::timeout, this, &WindowCoverage::Update);
    connect(area, &QMdiArea::subWindowActivated, &m_update, qOverload<>(&QTimer::start));
    area->viewport()->installEventFilter(this);
    frame->installEventFilter(this);
}

void WindowCoverage::Watch(QMdiSubWindow *sub)
{
    sub->installEventFilter(this);
    // Activated, a window gives the focus back to its last control (the page's view above all)
    // before the update: a view out of sight would pass it on to the next control.
    connect(sub, &QMdiSubWindow::aboutToActivate, this, [this, sub] { ShowNow(sub); });
    connect(sub, &QObject::destroyed, &m_update, qOverload<>(&QTimer::start));
    m_update.start();
}

QList<bool> WindowCoverage::Shown(const QList<QRect> &bottomToTop, const QRect &area)
{
    QList<bool> shown(bottomToTop.size(), false);
    QRegion covered;
    // From the top down, so that covered holds just the windows above this one. With A at 0,0
    // sized 50x50 under B at 0,0 sized 100x100, B is shown first and A has nothing left.
    for (qsizetype i = bottomToTop.size() - 1; i >= 0; --i) {
        const QRect rect = bottomToTop.at(i) & area;
        if (rect.isEmpty())
            continue;
        shown[i] = !(QRegion(rect) - covered).isEmpty();
        covered += rect;
    }
    return shown;
}

bool WindowCoverage::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ZOrderChange:
        m_update.start();
        break;
    case QEvent::WindowStateChange:
        // Seen before the window acts on its new state: restored, it focuses its view at once.
        if (auto *sub = qobject_cast<QMdiSubWindow *>(watched))
            ShowNow(sub);
        // For the frame the cast above gives null, so its minimizing is handled by this update
        // alone.
        m_update.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void WindowCoverage::Update()
{
    const QList<QMdiSubWindow *> stack = m_area->subWindowList(QMdiArea::StackingOrder);
    const bool frameShown = m_frame->isVisible() && !m_frame->isMinimized();
    QList<QRect> rects;
    // A null rectangle holds the place of a window off screen: shown and stack must share their
    // indexes.
    for (QMdiSubWindow *sub : stack)
        rects.append(frameShown && sub->isVisible() && !sub->isMinimized() ? sub->geometry() : QRect());
    const QList<bool> shown = Shown(rects, m_area->viewport()->rect());
    for (qsizetype i = 0; i < stack.size(); ++i) {
        if (frmBrowser *browser = qobject_cast<frmBrowser *>(stack.at(i)->widget()))
            browser->SetShown(shown.at(i));
    }
}

void WindowCoverage::ShowNow(QMdiSubWindow *sub)
{
    // Minimizing sends the same state event, and must not turn the page on.
    if (sub->isMinimized() || m_frame->isMinimized())
        return;
    if (frmBrowser *browser = qobject_cast<frmBrowser *>(sub->widget()))
        browser->SetShown(true);
}
