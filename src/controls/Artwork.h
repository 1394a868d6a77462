#pragma once

#include <QList>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

namespace platform
{

// The program's vector artwork (resources/icons/NAME.svg): the item icons and the quad damage
// of the window icon and the about box. Drawn by Qt SVG; a build for a Qt without Qt SVG (the
// Windows build) carries each artwork drawn beforehand at a set of sizes and draws the nearest
// larger one, scaled smoothly.

// Whether the artwork is among the program's resources.
bool hasArtwork(const QString& name);

// The artwork's own size, for its proportions; empty when there is none.
QSize artworkSize(const QString& name);

// The sizes (pixels) a build without Qt SVG drew each artwork at, smallest first; empty where
// Qt SVG draws it.
QList<int> drawnArtworkSizes();

// Draws the artwork stretched to the target (in the painter's coordinates); nothing when
// there is none.
void drawArtwork(QPainter& painter, const QString& name, const QRectF& target);

} // namespace platform
