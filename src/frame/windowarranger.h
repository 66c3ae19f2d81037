#pragma once
// Arranging the frame's child windows: cascade, the two tilings and the row of minimized icons.
// The geometry is worked out by pure functions so that it can be checked without windows.

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <optional>

class QMdiArea;

namespace WindowArranger {
enum Arrangement : int { Cascade = 0, TileHorizontal = 1, TileVertical = 2, ArrangeIcons = 3 };

// count windows of one size, each step below and right of the one before, the last lowest and
// rightmost, together inside area. Windows keep at least half the area; where the steps do not
// fit then, they shrink so that each window's top edge still shows.
QList<QRect> CascadeRects(const QRect &area, int count, int step);
// count windows one above another, each the full width of area, together filling it.
QList<QRect> TileHorizontally(const QRect &area, int count);
// count windows side by side, each the full height of area, together filling it.
QList<QRect> TileVertically(const QRect &area, int count);
// Top-left corners for icons of the given sizes, left to right along the bottom of area,
// starting a new row above when a row is full.
QList<QPoint> LineUpIcons(const QRect &area, const QList<QSize> &sizes);

// Where a new window of the given size goes: one step below and right of the last one placed,
// or the top left of area for the first one and when the window would leave area there.
QPoint NextPlace(const QRect &area, const std::optional<QPoint> &last, const QSize &size, int step);

// Applies one arrangement to the child windows of the area.
void Arrange(QMdiArea *area, Arrangement arrangement);
}
