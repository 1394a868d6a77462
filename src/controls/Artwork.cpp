#include "controls/Artwork.h"

#include <QHash>
#include <QPainter>

#ifdef TAVIK_ARTWORK_PICTURES
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <array>
#else
#include <QSvgRenderer>
#endif

#ifdef TAVIK_ARTWORK_PICTURES
// The pictures are a resource of the program's static library, which registers only when
// asked to. Outside any namespace, as Q_INIT_RESOURCE needs.
static void registerArtworkPictures()
{
    Q_INIT_RESOURCE(artwork);
}
#endif

namespace platform
{

#ifdef TAVIK_ARTWORK_PICTURES

namespace
{
QString pictureFile(const QString& name, int size)
{
    static const bool registered = (registerArtworkPictures(), true);
    Q_UNUSED(registered);
    return QStringLiteral(":/artwork/%1-%2.png").arg(name).arg(size);
}

// The sizes the build drew each artwork at (pixels), smallest first.
constexpr std::array DrawnSizes{TAVIK_ARTWORK_PICTURES};

// The smallest drawn size that covers the pixels asked for, so that a picture is only ever
// reduced, and by less than the step between two sizes; the largest beyond it.
int drawnSizeFor(qreal pixels)
{
    const auto covering = std::find_if(DrawnSizes.begin(), DrawnSizes.end(),
                                       [pixels](int size) { return size >= pixels; });
    return covering == DrawnSizes.end() ? DrawnSizes.back() : *covering;
}
} // namespace

bool hasArtwork(const QString& name)
{
    return QFile::exists(pictureFile(name, DrawnSizes.front()));
}

QList<int> drawnArtworkSizes()
{
    return QList<int>(DrawnSizes.begin(), DrawnSizes.end());
}

namespace
{
QSize readArtworkSize(const QString& name)
{
    return QImageReader(pictureFile(name, DrawnSizes.front())).size();
}
} // namespace

void drawArtwork(QPainter& painter, const QString& name, const QRectF& target)
{
    const QRectF device = painter.deviceTransform().mapRect(target);
    const QImage picture(
        pictureFile(name, drawnSizeFor(std::max(device.width(), device.height()))));
    if (picture.isNull())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    painter.restore();
}

#else

namespace
{
QString svgFile(const QString& name)
{
    return QStringLiteral(":/icons/%1.svg").arg(name);
}
} // namespace

bool hasArtwork(const QString& name)
{
    return QSvgRenderer(svgFile(name)).isValid();
}

QList<int> drawnArtworkSizes()
{
    return {};
}

namespace
{
QSize readArtworkSize(const QString& name)
{
    return QSvgRenderer(svgFile(name)).defaultSize();
}
} // namespace

void drawArtwork(QPainter& painter, const QString& name, const QRectF& target)
{
    QSvgRenderer renderer(svgFile(name));
    if (renderer.isValid())
        renderer.render(&painter, target);
}

#endif

// An artwork's size does not change while the program runs; the window icon asks for it at
// every size the window system wants drawn.
QSize artworkSize(const QString& name)
{
    static QHash<QString, QSize> sizes;
    const auto known = sizes.constFind(name);
    if (known != sizes.cend())
        return *known;
    return *sizes.insert(name, readArtworkSize(name));
}

} // namespace platform
