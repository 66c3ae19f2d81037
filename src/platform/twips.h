#pragma once
// Twips (1440 to the inch) to device-independent pixels and back, at the screen's logical DPI.

#include <QPoint>
#include <QRect>
#include <QSize>

namespace Twips {
double dpi();
int toPixels(double twips);
double fromPixels(int pixels);
QSize toPixels(double width, double height);
QRect toPixels(double left, double top, double width, double height);
}
