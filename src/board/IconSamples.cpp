#include "board/IconSamples.h"

#include "core/ItemCatalogue.h"

#include <QPainter>
#include <QSvgRenderer>

namespace
{
// Twice the 20-pixel place on the board, so it stays crisp on HiDPI screens.
constexpr int SampleSize = 40;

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

const QPixmap& IconSamples::operator[](std::size_t k) const
{
    QPixmap& picture = pictures_.at(k);
    if (picture.isNull())
        picture = renderIcon(QString::fromLatin1(ItemCatalogue[k].iconFile), SampleSize);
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
