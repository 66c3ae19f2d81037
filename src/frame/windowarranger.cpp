#include "frame/windowarranger.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>

namespace WindowArranger {
namespace {

// Splits [start, start + length) into count parts that differ by at most one pixel.
int cut(int start, int length, int count, int i)
{
    return start + static_cast<int>(static_cast<qint64>(length) * i / count);
}

// Visible child windows in the order they were opened, as cascading takes them, split into
// minimized ones and the others.
void collect(QMdiArea *area, QList<QMdiSubWindow *> &open, QList<QMdiSubWindow *> &minimized)
{
    for (QMdiSubWindow *sub : area->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isHidden())
            (sub->isMinimized() ? minimized : open).append(sub);
    }
}

void lineUpIcons(const QRect &room, const QList<QMdiSubWindow *> &minimized)
{
    QList<QSize> sizes;
    for (QMdiSubWindow *sub : minimized)
        sizes.append(sub->size());
    const QList<QPoint> places = LineUpIcons(room, sizes);
    for (int i = 0; i < minimized.size(); ++i)
        minimized[i]->move(places[i]);
}

// The part of the room above the icon row, so that tiled windows leave the icons visible.
QRect aboveIcons(const QRect &room, const QList<QMdiSubWindow *> &minimized)
{
    int top = room.bottom() + 1;
    for (QMdiSubWindow *sub : minimized)
        top = qMin(top, sub->y());
    QRect rest = room;
    rest.setBottom(qMax(room.top(), top) - 1);
    return rest.isValid() ? rest : room;
}

void tile(const QRect &room, const QList<QMdiSubWindow *> &minimized,
          const QList<QMdiSubWindow *> &open, bool sideBySide)
{
    lineUpIcons(room, minimized);
    const QRect rest = aboveIcons(room, minimized);
    const QList<QRect> places = sideBySide ? TileVertically(rest, open.size())
                                           : TileHorizontally(rest, open.size());
    for (int i = 0; i < open.size(); ++i) {
        if (open[i]->isMaximized())
            open[i]->showNormal();
        open[i]->setGeometry(places[i]);
    }
}

// Cascaded in the order opened, the active window last, so that it comes out in front and
// covers no other window's title bar.
void cascade(QMdiArea *area, const QRect &room, QList<QMdiSubWindow *> open)
{
    QMdiSubWindow *active = area->currentSubWindow();
    if (open.removeOne(active))
        open.append(active);
    if (open.isEmpty())
        return;
    const int step = open.first()->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, open.first());
    const QList<QRect> places = CascadeRects(room, int(open.size()), step);
    for (int i = 0; i < open.size(); ++i) {
        if (open[i]->isMaximized())
            open[i]->showNormal();
        open[i]->setGeometry(places[i]);
        open[i]->raise();
    }
    if (active)
        area->setActiveSubWindow(active);
}

} // namespace

QList<QRect> CascadeRects(const QRect &area, int count, int step)
{
    QList<QRect> rects;
    if (count <= 0)
        return rects;
    const int steps = count - 1;
    const int width = qMax(area.width() - steps * step, area.width() / 2);
    const int height = qMax(area.height() - steps * step, area.height() / 2);
    const int stepX = steps ? qMin(step, (area.width() - width) / steps) : 0;
    const int stepY = steps ? qMin(step, (area.height() - height) / steps) : 0;
    for (int i = 0; i < count; ++i)
        rects.append(QRect(area.left() + i * stepX, area.top() + i * stepY, width, height));
    return rects;
}

QList<QRect> TileHorizontally(const QRect &area, int count)
{
    QList<QRect> rects;
    for (int i = 0; i < count; ++i) {
        const int top = cut(area.top(), area.height(), count, i);
        const int bottom = cut(area.top(), area.height(), count, i + 1);
        rects.append(QRect(area.left(), top, area.width(), bottom - top));
    }
    return rects;
}

QList<QRect> TileVertically(const QRect &area, int count)
{
    QList<QRect> rects;
    for (int i = 0; i < count; ++i) {
        const int left = cut(area.left(), area.width(), count, i);
        const int right = cut(area.left(), area.width(), count, i + 1);
        rects.append(QRect(left, area.top(), right - left, area.height()));
    }
    return rects;
}

QList<QPoint> LineUpIcons(const QRect &area, const QList<QSize> &sizes)
{
    QList<QPoint> places;
    int x = area.left();
    int rowBottom = area.bottom() + 1; // first row just above the bottom edge
    int rowHeight = 0;
    for (const QSize &size : sizes) {
        // A new row above once this one is full; an icon wider than the area gets a row alone.
        if (x > area.left() && x + size.width() > area.right() + 1) {
            x = area.left();
            rowBottom -= rowHeight;
            rowHeight = 0;
        }
        places.append(QPoint(x, rowBottom - size.height()));
        x += size.width();
        rowHeight = qMax(rowHeight, size.height());
    }
    return places;
}

QPoint NextPlace(const QRect &area, const std::optional<QPoint> &last, const QSize &size, int step)
{
    if (!last)
        return area.topLeft();
    const QPoint next = *last + QPoint(step, step);
    const bool fits = next.x() + size.width() <= area.x() + area.width()
                      && next.y() + size.height() <= area.y() + area.height();
    return fits ? next : area.topLeft();
}

void Arrange(QMdiArea *area, Arrangement arrangement)
{
    QList<QMdiSubWindow *> open, minimized;
    collect(area, open, minimized);
    const QRect room = area->viewport()->rect();
    switch (arrangement) {
    case Cascade:
        cascade(area, room, open);
        break;
    case TileHorizontal:
        tile(room, minimized, open, false);
        break;
    case TileVertical:
        tile(room, minimized, open, true);
        break;
    case ArrangeIcons:
        lineUpIcons(room, minimized);
        break;
    }
}

} // namespace WindowArranger
