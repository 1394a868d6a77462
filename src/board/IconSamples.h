#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>

// The pictures of the item catalogue, drawn from the program's SVG artwork after the window
// is first shown, or the first time a row needs one: start-up itself draws none of them.
class IconSamples
{
public:
    // The picture of catalogue entry k (0 to 19).
    const QPixmap& operator[](std::size_t k) const;
    // Draws every picture not drawn yet; run once the window is up, so a first map loads
    // without drawing any.
    void drawAll() const;

private:
    mutable std::array<QPixmap, 20> pictures_;
    // The device pixel ratio the pictures are drawn at; a new one draws them again.
    mutable qreal drawnRatio_ = 0;
};

// The window's own icon: the quad damage picture.
QIcon programIcon();
