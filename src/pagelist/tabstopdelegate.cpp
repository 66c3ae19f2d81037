/*
 * Paints a list row in two passes: the style draws the item with its text emptied, then the text
 * goes on top with tab stops that RowTextOption measures from the row's own font.
 */
#include "pagelist/tabstopdelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

QTextOption TabStopDelegate::RowTextOption(const QFont &font)
{
    const QFontMetricsF fm(font);
    const qreal ctrlLabel = fm.horizontalAdvance(QStringLiteral("Ctrl + 0"));
    const qreal shiftLabel = fm.horizontalAdvance(QStringLiteral("Ctrl + Shift + 0 "));
    // Both label forms then reach the second stop: "Ctrl + n", tab, space, tab and
    // "Ctrl + Shift + n ", tab.
    QTextOption textOption(Qt::AlignLeft | Qt::AlignVCenter);
    textOption.setWrapMode(QTextOption::NoWrap);
    // With labels 50 and 110 wide and an average character of 6, the distance is max(50, 55) + 6 =
    // 61: the short label ends before 61, the long one between 61 and 122.
    textOption.setTabStopDistance(qMax(ctrlLabel, shiftLabel / 2) + fm.averageCharWidth());
    return textOption;
}

void TabStopDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Measured before the text is cleared, because the style's layout depends on it.
    const QRect textRect = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const QString text = opt.text;

    // The style draws the row's background, selection and focus; the text is ours.
    opt.text.clear();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Active
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;

    painter->save();
    // Unwrapped text is not shortened to fit, so the clip keeps a long row inside its rectangle.
    painter->setClipRect(textRect);
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawText(QRectF(textRect.adjusted(margin, 0, -margin, 0)), text, RowTextOption(opt.font));
    painter->restore();
}
