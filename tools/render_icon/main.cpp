// Draws an SVG icon as square PNGs of fixed sizes: for the icon theme's fixed-size folders
// (desktops that do not read SVG icons, and small sizes, take these), and for a build of the
// program whose Qt has no Qt SVG.
//
// usage: tavik_render_icon SVG SIZE PNG [SIZE PNG]...
#include <QCoreApplication>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTextStream>

namespace
{

int fail(const QString& message)
{
    QTextStream(stderr) << "tavik_render_icon: " << message << '\n';
    return 1;
}

// The artwork scaled to fit the square, centred, on a transparent ground: as the window's own
// icon draws it.
QImage render(QSvgRenderer& renderer, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QSize drawn = renderer.defaultSize();
    drawn.scale(size, size, Qt::KeepAspectRatio);
    const QRect target((size - drawn.width()) / 2, (size - drawn.height()) / 2, drawn.width(),
                       drawn.height());
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    renderer.render(&painter, target);
    painter.end();
    return image;
}

} // namespace

int main(int argc, char* argv[])
{
    // Shapes are drawn into an image without a window system, so the build needs no display;
    // the icon's artwork has no text, which would need the fonts of a QGuiApplication.
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 4 || args.size() % 2 != 0)
        return fail(QStringLiteral("usage: tavik_render_icon SVG SIZE PNG [SIZE PNG]..."));
    const QString& svg = args[1];
    QSvgRenderer renderer(svg);
    if (!renderer.isValid() || renderer.defaultSize().isEmpty())
        return fail(QStringLiteral("%1 is not an SVG image that can be drawn").arg(svg));

    for (qsizetype k = 2; k < args.size(); k += 2) {
        const QString& png = args[k + 1];
        bool isNumber = false;
        const int size = args[k].toInt(&isNumber);
        if (!isNumber || size < 1 || size > 4096)
            return fail(QStringLiteral("the size must be 1 to 4096 pixels, not '%1'").arg(args[k]));
        if (!render(renderer, size).save(png, "PNG"))
            return fail(QStringLiteral("cannot write %1").arg(QFileInfo(png).absoluteFilePath()));
    }
    return 0;
}
