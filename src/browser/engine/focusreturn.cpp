#include "browser/engine/focusreturn.h"

#include <QApplication>
#include <QFocusEvent>
#include <QTimer>
#include <QWidget>

namespace {
// Long enough for the frame's activation to arrive, short enough to be over before a user acts.
constexpr int kGuardMs = 500;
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

bool FocusReturn::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::FocusIn || !m_view)
        return false;
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    auto *widget = qobject_cast<QWidget *>(watched);
    const bool handedOver = reason == Qt::OtherFocusReason || reason == Qt::ActiveWindowFocusReason;
    if (handedOver && widget && m_view->window()->isAncestorOf(widget) && !m_view->isAncestorOf(widget)) {
        const QPointer<QWidget> view = m_view;
        QTimer::singleShot(0, this, [view] {
            if (view)
                view->setFocus(Qt::OtherFocusReason);
        });
    }
    return false;
}
