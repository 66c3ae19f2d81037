/*
 * Builds a fixed-width box out of plain-text labels and a close button, and turns mouse input into
 * two signals. The box neither hides nor deletes itself: whoever receives Clicked or Dismissed
 * decides what becomes of it.
 */
#include "frame/notificationbox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLabel *plainLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // A page's words are shown as text, whatever they hold.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

} // namespace

NotificationBox::NotificationBox(const QString &site, const QString &title, const QString &message, QWidget *area)
    : QFrame(area), lblSite(plainLabel(QStringLiteral("%1 からの通知").arg(site), this)),
      lblTitle(plainLabel(title, this)), lblMessage(plainLabel(message, this)),
      cmdClose(new QPushButton(QStringLiteral("閉じる"), this))
{
    setObjectName(QStringLiteral("NotificationBox"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    setCursor(Qt::PointingHandCursor);
    setAccessibleName(lblSite->text());
    QFont bold = lblTitle->font();
    bold.setBold(true);
    lblTitle->setFont(bold);
    auto *top = new QHBoxLayout;
    top->addWidget(lblSite, 1);
    top->addWidget(cmdClose);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(lblTitle);
    layout->addWidget(lblMessage);
    // The width is fixed before adjustSize, which then settles the height for the wrapped text.
    setFixedWidth(320);
    adjustSize();
    connect(cmdClose, &QPushButton::clicked, this, &NotificationBox::Dismissed);
}

void NotificationBox::mouseReleaseEvent(QMouseEvent *event)
{
    // A press that is dragged off the box and released outside is no click. The close button
    // handles its own mouse events, so closing does not emit Clicked as well.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Clicked();
    QFrame::mouseReleaseEvent(event);
}
