/*
 * Converts between twips and pixels through one DPI value, read again at each conversion, so
 * results follow the current primary screen.
 */
#include "platform/twips.h"

#include <QGuiApplication>
#include <QScreen>
#include <cmath>

namespace Twips {

double dpi()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    // Without a primary screen 96 DPI applies, at which 15 twips make one pixel.
    return screen ? screen->logicalDotsPerInch() : 96.0;
}

int toPixels(double twips)
{
    // Clamp so that absurd stored values cannot overflow a widget coordinate.
    const double px = std::round(twips * dpi() / 1440.0);
    // Must precede the clamp, where fmin would turn NaN into the upper limit.
    if (!std::isfinite(px))
        return 0;
    return static_cast<int>(std::fmax(-1.0e7, std::fmin(1.0e7, px)));
}

double fromPixels(int pixels)
{
    return pixels * 1440.0 / dpi();
}

QSize toPixels(double width, double height)
{
    return QSize(toPixels(width), toPixels(height));
}

QRect toPixels(double left, double top, double width, double height)
{
    return QRect(toPixels(left), toPixels(top), toPixels(width), toPixels(height));
}

} // namespace Twips
