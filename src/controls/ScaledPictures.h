#pragma once

#include <QHash>
#include <QPixmap>
#include <QRect>

class QPainter;

namespace platform
{

// Pictures drawn stretched to the place of an image control, once for each picture, size,
// place within a pixel and device pixel ratio, so that painting the image again copies pixels
// instead of scaling the picture. The copy shows the very pixels drawing it stretched there
// would: the picture is drawn at the same offset within a pixel, with the same filtering,
// onto a transparent picture of the control's paint footprint.
class ScaledPictures
{
public:
    // The picture as drawn into a place (twips) for the painter's device, placed at the top
    // left of the place's pixel footprint; nullptr where it is not kept (a place too large to
    // keep a copy of).
    const QPixmap* find(const QPixmap& picture, const QRect& twips, const QPainter& painter);

    std::size_t size() const { return std::size_t(pictures_.size()); }
    static constexpr std::size_t Capacity = 256;
    static constexpr int LargestSide = 256; // pixels

private:
    struct Key {
        qint64 picture;
        int width;
        int height;
        int phaseX; // the place's offset within a pixel, in twips
        int phaseY;
        qreal devicePixelRatio;
        bool operator==(const Key&) const = default;
        friend size_t qHash(const Key& k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.picture, k.width, k.height, k.phaseX, k.phaseY,
                              k.devicePixelRatio);
        }
    };
    QHash<Key, QPixmap> pictures_;
};

} // namespace platform
