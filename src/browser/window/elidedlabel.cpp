/*
 * Draws a label whose text is cut to the room it gets. The size hints, the cut test and the tool
 * tip rest on two cached widths, measured on demand and dropped in event() when the font or style
 * changes. Painting bypasses that cache and cuts the text afresh for the current rectangle.
 */
#include "browser/window/elidedlabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void ElidedLabel::SetPreferredWidth(int width)
{
    m_preferredWidth = width;
    updateGeometry();
}

int ElidedLabel::textWidth() const
{
    // -1 marks a width not yet measured; comparing the text catches a setText, which drops no
    // cache itself.
    if (m_textWidth < 0 || text() != m_measuredText) {
        m_measuredText = text();
        m_textWidth = fontMetrics().horizontalAdvance(m_measuredText);
    }
    return m_textWidth;
}

// Two characters and the ellipsis.
int ElidedLabel::leastWidth() const
{
    if (m_leastWidth < 0)
        m_leastWidth = fontMetrics().horizontalAdvance(QStringLiteral("00…"));
    return m_leastWidth;
}

bool ElidedLabel::IsElided() const
{
    return textWidth() > contentsRect().width();
}

QString ElidedLabel::ShownToolTip() const
{
    if (!IsElided())
        return toolTip();
    return toolTip().isEmpty() ? text() : text() + u'\n' + toolTip();
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins margins = contentsMargins();
    // The preferred width already includes the margins: with 96 preferred and margins of 2 and 2,
    // a 120 pixel text asks for 124, a 50 pixel one for 96.
    return QSize(qMax(m_preferredWidth, textWidth() + margins.left() + margins.right()), QLabel::sizeHint().height());
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Room for two characters and the ellipsis, so that a panel is never drawn over another.
    const QMargins margins = contentsMargins();
    const int least = leastWidth() + margins.left() + margins.right();
    return QSize(qMin(least, sizeHint().width()), QLabel::minimumSizeHint().height());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, room.width());
    style()->drawItemText(&painter, room, int(alignment()), palette(), isEnabled(), shown, foregroundRole());
}

bool ElidedLabel::event(QEvent *event)
{
    // Dropped before QLabel handles the event, so that size hints asked for meanwhile use the new
    // font.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        m_textWidth = m_leastWidth = -1;
    if (event->type() == QEvent::ToolTip) {
        const QString tip = ShownToolTip();
        if (tip.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), tip, this);
        return true;
    }
    return QLabel::event(event);
}
