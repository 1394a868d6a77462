#include "board/IconSamples.h"

#include "controls/Artwork.h"
#include "core/ItemCatalogue.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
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
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    platform::drawArtwork(painter, file, QRectF(0, 0, size, size));
    painter.end();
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

namespace
{
// The quad damage artwork drawn at each size the window system asks for, as Qt's SVG icon
// engine draws it, without loading that engine's plugin at start-up: the window gets its
// icon before it is first painted, and finding and loading a plugin then cost more than
// drawing the icon.
class ProgramIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        QSize size = rect.size();
        if (painter->device())
            size *= painter->device()->devicePixelRatio();
        painter->drawPixmap(rect, pixmap(size, mode, state));
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap pm = pixmap(size, mode, state);
        return pm.isNull() ? QSize() : pm.size();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QString cacheKey = QStringLiteral("tavik-program-icon-%1-%2-%3-%4")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(int(mode))
                                     .arg(int(state));
        QPixmap pm;
        if (QPixmapCache::find(cacheKey, &pm))
            return pm;
        QSize drawn = platform::artworkSize(Artwork);
        if (!drawn.isNull())
            drawn.scale(size, Qt::KeepAspectRatio);
        if (drawn.isEmpty())
            return QPixmap();
        QImage image(drawn, QImage::Format_ARGB32_Premultiplied);
        image.fill(0x00000000);
        QPainter painter(&image);
        platform::drawArtwork(painter, Artwork, QRectF(QPointF(), drawn));
        painter.end();
        pm = QPixmap::fromImage(image);
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option(0);
            option.palette = QGuiApplication::palette();
            const QPixmap generated = QApplication::style()->generatedIconPixmap(mode, pm, &option);
            if (!generated.isNull())
                pm = generated;
        }
        if (!pm.isNull())
            QPixmapCache::insert(cacheKey, pm);
        return pm;
    }

    QString key() const override { return QStringLiteral("svg"); }
    QIconEngine* clone() const override { return new ProgramIconEngine; }

private:
    static inline const QString Artwork = QStringLiteral("quad");
};
} // namespace

QIcon programIcon()
{
    return QIcon(new ProgramIconEngine);
}
