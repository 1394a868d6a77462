#pragma once

#include <QRect>
#include <QRectF>
#include <cmath>

class QWidget;

namespace platform
{

// Positions and sizes are kept in twips, the unit the window is laid out in; Qt's logical
// pixels appear only where something is drawn or a widget is placed.
inline constexpr int TwipsPerPixel = 15;

// Integer division rounded towards minus and plus infinity, for twips that may be negative.
inline constexpr int floorDiv(int a, int b)
{
    return a / b - (a % b != 0 && (a < 0) != (b < 0));
}
inline constexpr int ceilDiv(int a, int b)
{
    return -floorDiv(-a, b);
}

inline int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(twips / double(TwipsPerPixel)));
}
inline int pixelsToTwips(double pixels)
{
    return static_cast<int>(std::lround(pixels * TwipsPerPixel));
}
inline QRectF twipsToPixelRect(const QRect& twips)
{
    constexpr double perPixel = TwipsPerPixel;
    return QRectF(twips.x() / perPixel, twips.y() / perPixel, twips.width() / perPixel,
                  twips.height() / perPixel);
}
inline QRect pixelRectToTwips(const QRect& pixels)
{
    return QRect(pixels.x() * TwipsPerPixel, pixels.y() * TwipsPerPixel,
                 pixels.width() * TwipsPerPixel, pixels.height() * TwipsPerPixel);
}

// Places a real widget; the twips values are kept on the widget so they read back exactly.
void placeTwips(QWidget* widget, int left, int top, int width, int height);
void moveTwips(QWidget* widget, int left, int top);
QRect twipsGeometry(const QWidget* widget);

} // namespace platform
