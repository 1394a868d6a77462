#include "board/IconSamples.h"

#include "core/ItemCatalogue.h"

#include <QPainter>
#include <QSvgRenderer>

namespace
{
// Drawn larger than the 20-pixel place on the board so it stays crisp on HiDPI screens.
constexpr int SampleSize = 64;

QPixmap renderIcon(const QString& file, int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer renderer(QStringLiteral(":/icons/%1.svg").arg(file));
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
    }
    return pixmap;
}
} // namespace

std::array<QPixmap, 20> loadIconSamples()
{
    std::array<QPixmap, 20> samples;
    for (std::size_t k = 0; k < ItemCatalogue.size(); ++k)
        samples[k] = renderIcon(QString::fromLatin1(ItemCatalogue[k].iconFile), SampleSize);
    return samples;
}

QIcon programIcon()
{
    QIcon icon;
    for (int size : {16, 32, 48, 64})
        icon.addPixmap(renderIcon(QStringLiteral("quad"), size));
    return icon;
}
