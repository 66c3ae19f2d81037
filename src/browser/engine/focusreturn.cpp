#include "browser/engine/focusreturn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

namespace {
// The most the frame's activation is waited for (a busy machine may take seconds).
constexpr int kGuardMs = 5000;
}

FocusReturn::FocusReturn(QWidget *view) : QObject(view), m_view(view)
{
    qApp->installEventFilter(this);
    QTimer::singleShot(kGuardMs, this, &QObject::deleteLater);
}

void FocusReturn::Start(QWidget *view)
{
    view->window()->activateWindow();
    view->setFocus(Qt::OtherFocusReason);
    new FocusReturn(view);
}

void FocusReturn::finish()
{
    qApp->removeEventFilter(this);
    deleteLater();
}

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    // Once the user acts, the focus is theirs.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) {
        finish();
        return false;
    }
    if (event->type() != QEvent::FocusIn || !m_view)
        return false;
    auto *widget = qobject_cast<QWidget *>(watched);
    if (!widget || !m_view->window()->isAncestorOf(widget) || m_view->isAncestorOf(widget))
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    // Qt moves the focus on with the Tab reason when the focused widget goes away; the user's
    // own Tab is a key press, which has ended the return already.
    if (reason != Qt::OtherFocusReason && reason != Qt::ActiveWindowFocusReason && reason != Qt::TabFocusReason) {
        finish();
        return false;
    }
    QWidget *view = m_view;
    QTimer::singleShot(0, view, [view] { view->setFocus(Qt::OtherFocusReason); });
    return false;
}
