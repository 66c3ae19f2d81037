#pragma once
// Draws list rows with their tab characters expanded to evenly spaced stops, so that the
// values after the shortcut labels line up.

#include <QStyledItemDelegate>
#include <QTextOption>

class TabStopDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // The layout of a row's text in the given font: no wrapping, tab stops wide enough that
    // "Ctrl + n" needs one tab and "Ctrl + Shift + n " spills past the first stop.
    static QTextOption RowTextOption(const QFont &font);

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
