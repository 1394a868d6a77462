#pragma once

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QRect>
#include <map>

// A desktop in a dark colour scheme (as qt6ct's "darker" gives it) for the life of the object:
// the application palette every widget starts from, light text on dark grey.
class DarkDesktopPalette
{
public:
    DarkDesktopPalette() : saved_(QApplication::palette()) { QApplication::setPalette(dark()); }
    ~DarkDesktopPalette() { QApplication::setPalette(saved_); }
    DarkDesktopPalette(const DarkDesktopPalette&) = delete;
    DarkDesktopPalette& operator=(const DarkDesktopPalette&) = delete;

    static QPalette dark()
    {
        QPalette p(QColor(66, 66, 69), QColor(34, 32, 32));
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            p.setColor(role, QColor(255, 255, 255));
        p.setColor(QPalette::Base, QColor(61, 61, 61));
        p.setColor(QPalette::ToolTipBase, QColor(63, 63, 54));
        return p;
    }

private:
    QPalette saved_;
};

// What an area of a picture shows: the colour of most of its pixels (the background), and its
// darkest and lightest pixels (the ink of a text on it).
struct AreaColours {
    QColor background;
    QColor darkest;
    QColor lightest;
};

inline AreaColours areaColours(const QImage& image, const QRect& area)
{
    std::map<QRgb, int> counts;
    AreaColours found{QColor(), QColor(Qt::white), QColor(Qt::black)};
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            ++counts[c.rgb()];
            if (c.lightness() < found.darkest.lightness())
                found.darkest = c;
            if (c.lightness() > found.lightest.lightness())
                found.lightest = c;
        }
    }
    int most = 0;
    for (const auto& [rgb, n] : counts) {
        if (n > most) {
            most = n;
            found.background = QColor(rgb);
        }
    }
    return found;
}
