#include "browser/pagebar.h"

#include <QEvent>

PageBar::PageBar(QWidget *view) : QFrame(view->parentWidget()), m_view(view)
{
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::ToolTipBase);
    m_view->installEventFilter(this);
    hide();
}

void PageBar::ShowOverView()
{
    FollowView();
    show();
    raise();
}

void PageBar::FollowView()
{
    const QRect area = m_view->geometry();
    const int height = heightForWidth(area.width());
    setGeometry(area.x(), area.y(), area.width(), height > 0 ? height : sizeHint().height());
}

bool PageBar::eventFilter(QObject *watched, QEvent *event)
{
    // A hidden bar is placed when it shows: measuring its wrapped text for every move of the
    // view would cost each new window its layout.
    if (watched == m_view && !isHidden() && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        FollowView();
    return QFrame::eventFilter(watched, event);
}
