#pragma once

#include <QIcon>
#include <QPixmap>
#include <array>

// The pictures of the item catalogue, drawn once from the program's SVG artwork.
std::array<QPixmap, 20> loadIconSamples();
// The window's own icon: the quad damage picture.
QIcon programIcon();
