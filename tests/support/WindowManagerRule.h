#pragma once

#include <QByteArray>
#include <QRect>

// Where a window manager puts the top of a window that its program sizes or moves to `top`,
// `height` pixels tall, on a screen whose available area is `area`: openbox keeps a tenth of
// every such window on the screen, lifting one whose top tenth would reach the area's bottom
// row and lowering one that is nine tenths above its top.
inline int topGivenByWindowManager(const QRect& area, int top, int height)
{
    if (top + height / 10 >= area.bottom())
        return area.bottom() + 1 - height / 10;
    if (top + height * 9 / 10 - 1 < area.top())
        return area.top() - height * 9 / 10;
    return top;
}

// A map of one header and the given number of rows, each 350 twips high.
inline QByteArray mapOfRows(int rows)
{
    QByteArray map = ":Items\r\n";
    for (int i = 1; i <= rows; ++i)
        map += "ICO_RA Row" + QByteArray::number(i) + " : 25\r\n";
    return map;
}
