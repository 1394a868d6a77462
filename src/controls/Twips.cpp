/*
 * Rounds a widget's place to pixels for Qt but keeps the exact twips in a property, which
 * twipsGeometry() prefers to the widget's geometry.
 */
#include "controls/Twips.h"

#include <QVariant>
#include <QWidget>

namespace platform
{

namespace
{
constexpr const char* TwipsProperty = "tavikTwips";
}

void placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    // A left of 20 twips lands on pixel 1, which alone would read back as 15.
    widget->setProperty(TwipsProperty, QRect(left, top, width, height));
    widget->setGeometry(twipsToPixels(left), twipsToPixels(top), twipsToPixels(width),
                        twipsToPixels(height));
}

void moveTwips(QWidget* widget, int left, int top)
{
    const QRect r = twipsGeometry(widget);
    placeTwips(widget, left, top, r.width(), r.height());
}

QRect twipsGeometry(const QWidget* widget)
{
    const QVariant v = widget->property(TwipsProperty);
    if (v.isValid())
        return v.toRect();
    return pixelRectToTwips(widget->geometry());
}

} // namespace platform
