/*
 * Draws a stretched picture once and hands out a pointer into its own hash; a later miss may empty
 * or rearrange that hash, so the pointer is good only until the next find().
 */
#include "controls/ScaledPictures.h"

#include "controls/Controls.h"
#include "controls/Twips.h"

#include <QPaintDevice>
#include <QPainter>

namespace platform
{

const QPixmap* ScaledPictures::find(const QPixmap& picture, const QRect& twips,
                                    const QPainter& painter)
{
    const QRect footprint = Control::pixelFootprint(twips);
    if (footprint.isEmpty() || footprint.width() > LargestSide || footprint.height() > LargestSide)
        return nullptr;
    const qreal ratio = painter.device()->devicePixelRatio();
    // A place at x = 37 twips whose footprint starts at pixel 2 has phaseX 37 - 2 * 15 = 7; places
    // of one size and phase share a copy.
    const Key key{picture.cacheKey(),
                  twips.width(),
                  twips.height(),
                  twips.x() - footprint.x() * TwipsPerPixel,
                  twips.y() - footprint.y() * TwipsPerPixel,
                  ratio};
    if (const auto found = pictures_.constFind(key); found != pictures_.constEnd())
        return &*found;
    if (std::size_t(pictures_.size()) >= Capacity)
        pictures_.clear();

    QPixmap drawn(footprint.size() * ratio);
    drawn.setDevicePixelRatio(ratio);
    drawn.fill(Qt::transparent);
    {
        QPainter p(&drawn);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        const QRectF place = twipsToPixelRect(twips);
        // Moves the footprint's corner to 0, 0 but keeps the place's fraction of a pixel.
        p.drawPixmap(place.translated(-footprint.topLeft()), picture, QRectF(picture.rect()));
    }
    return &*pictures_.insert(key, drawn);
}

} // namespace platform
