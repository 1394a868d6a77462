#include "board/IconSamples.h"

#include "core/ItemCatalogue.h"

#include <QGuiApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <cmath>

namespace
{
// The 20-pixel place of an icon on the board (300 twips).
constexpr int SampleSize = 20;

// The sharpest screen's ratio: drawn for it, a picture is only ever reduced on other screens.
qreal screenPixelRatio()
{
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

// Drawn at the screen's own resolution: one picture pixel to one device pixel.
QPixmap renderIcon(const QString& file, int size, qreal ratio)
{
    const int pixels = int(std::ceil(size * ratio));
    QPixmap pixmap(pixels, pixels);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(file));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter, QRectF(0, 0, size, size));
    }
    return pixmap;
}
} // namespace

const QPixmap& IconSamples::operator[](std::size_t k) const
{
    const qreal ratio = screenPixelRatio();
    if (ratio != drawnRatio_) {
        pictures_ = {};
        drawnRatio_ = ratio;
    }
    QPixmap& picture = pictures_.at(k);
    if (picture.isNull())
        picture = renderIcon(QString::fromLatin1(ItemCatalogue[k].iconFile), SampleSize, ratio);
    return picture;
}

void IconSamples::drawAll() const
{
    for (std::size_t k = 0; k < pictures_.size(); ++k)
        (*this)[k];
}

QIcon programIcon()
{
    // The SVG icon engine draws each size when the window system asks for it.
    return QIcon(QStringLiteral(":/icons/quad.svg"));
}
