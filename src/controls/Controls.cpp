#include "controls/Controls.h"

#include "controls/ControlSurface.h"
#include "controls/LaidOutText.h"
#include "controls/ScaledPictures.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <typeinfo>
#include <vector>

namespace platform
{

QRect Control::pixelFootprint(const QRect& twips)
{
    // Painted rectangles are placed at twips / 15 pixels: a fractional edge takes the pixel it
    // cuts into, and nothing is painted beyond it.
    const int left = floorDiv(twips.x(), TwipsPerPixel);
    const int top = floorDiv(twips.y(), TwipsPerPixel);
    const int right = ceilDiv(twips.x() + twips.width(), TwipsPerPixel);
    const int bottom = ceilDiv(twips.y() + twips.height(), TwipsPerPixel);
    return QRect(left, top, right - left, bottom - top);
}

QRect Control::filledPixels(const QRect& twips)
{
    // As the raster engine places a filled or clipping rectangle given in fractional pixels.
    const QRectF r = twipsToPixelRect(twips);
    int x1 = qRound(r.x());
    int y1 = qRound(r.y());
    int x2 = qRound(r.right());
    int y2 = qRound(r.bottom());
    if (x2 < x1)
        std::swap(x1, x2);
    if (y2 < y1)
        std::swap(y1, y2);
    return QRect(x1, y1, x2 - x1, y2 - y1);
}

Control::Control(ControlSurface& surface) : surface_(surface)
{
    surface_.attach(*this);
    attached_ = true;
}

Control::~Control()
{
    if (attached_) {
        if (visible_)
            repaint();
        surface_.detach(*this);
    }
}

void Control::setGeometry(int left, int top, int width, int height)
{
    const QRect r(left, top, width, height);
    if (r == rect_)
        return;
    const QSize oldSize = rect_.size();
    changePaintArea([&] { rect_ = r; });
    if (oldSize != r.size())
        resized(oldSize);
}

void Control::placeChanged()
{
    if (attached_)
        surface_.refile(*this);
}

void Control::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    if (attached_ && !surface_.inBulkChange())
        surface_.repaintPixels(repaintArea());
}

void Control::setMouseHandler(MouseHandler handler)
{
    handler_ = surface_.keepHandler(std::move(handler));
    handlerIndex_ = 0;
}

void Control::sendMouse(MouseAction action, Qt::MouseButton button) const
{
    if (handler_ && *handler_)
        (*handler_)(handlerIndex_, action, button);
}

void Control::sendToBack()
{
    surface_.toBack(*this);
    repaint();
}

int Control::zIndex() const
{
    int i = 0;
    for (const Control* c : surface_.controls())
        if (c->zKey_ < zKey_)
            ++i;
    return i;
}

void Control::repaint() const
{
    if (visible_ && attached_ && !surface_.inBulkChange())
        surface_.repaintPixels(repaintArea());
}

Label::Label(ControlSurface& surface) : Control(surface) {}

Label::~Label() = default;

void Label::dropLayout()
{
    layout_.reset();
}

void Label::resized(const QSize& oldSize)
{
    // Lines end at the label's height; they break at its width only where words wrap.
    if (oldSize.height() != height() || (wordWrap_ && oldSize.width() != width()))
        dropLayout();
}

void Label::setText(const QString& text)
{
    if (text_ == text)
        return;
    // A text that comes or goes changes the area repainted: both are asked for.
    const QRect before = repaintArea();
    text_ = text;
    dropLayout();
    if (repaintArea() != before && isVisible())
        surface().repaintPixels(before);
    repaint();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    // Only justified lines are laid out differently; the other alignments place the lines.
    if ((alignment & Qt::AlignJustify) != (this->alignment() & Qt::AlignJustify))
        dropLayout();
    alignment_ = std::uint16_t(int(alignment));
    repaint();
}

namespace
{
std::vector<QString>& fontNames()
{
    static std::vector<QString> names{QStringLiteral("MS Sans Serif")};
    return names;
}
} // namespace

const QString& Label::fontName() const
{
    return fontNames()[fontName_];
}

void Label::setFontName(const QString& name)
{
    auto& names = fontNames();
    std::size_t i = 0;
    while (i < names.size() && names[i] != name)
        ++i;
    // More names than a byte can number never occur; the last one stands in then.
    if (i == names.size()) {
        if (names.size() >= 255)
            i = names.size() - 1;
        else
            names.push_back(name);
    }
    if (fontName_ == i)
        return;
    fontName_ = static_cast<std::uint8_t>(i);
    dropLayout();
    repaint();
}

void Label::setFontSize(double points)
{
    const auto size = static_cast<float>(points);
    if (fontSize_ == size)
        return;
    fontSize_ = size;
    dropLayout();
    repaint();
}

void Label::setBold(bool bold)
{
    if (bold_ == bold)
        return;
    bold_ = bold;
    dropLayout();
    repaint();
}

void Label::setUnderline(bool underline)
{
    if (underline_ == underline)
        return;
    underline_ = underline;
    dropLayout();
    repaint();
}

void Label::setWordWrap(bool wrap)
{
    if (wordWrap_ != wrap)
        dropLayout();
    wordWrap_ = wrap;
    repaint();
}

void Label::setForeColor(double color)
{
    const std::int32_t value = windowColorValue(color);
    if (foreColor_ == value)
        return;
    foreColor_ = value;
    repaint();
}

void Label::setBackColor(double color)
{
    const std::int32_t value = windowColorValue(color);
    if (backColor_ == value)
        return;
    backColor_ = value;
    repaint();
}

void Label::setOpaque(bool opaque)
{
    if (opaque_ == opaque)
        return;
    opaque_ = opaque;
    repaint();
}

const LaidOutText& Label::layoutFor(QPainter& painter) const
{
    const int context = surface().textContext(painter);
    if (!layout_ || layout_->context() != context)
        layout_ = surface().textLayouts().layout(
            painter, context, text_, TextStyle{fontName_, bold_, underline_, fontSize_}, fontName(),
            wordWrap_, alignment() & Qt::AlignJustify, twipsToPixelRect(geometry()).size());
    return *layout_;
}

bool Label::paintsFillOnly() const
{
    return text_.isEmpty() && typeid(*this) == typeid(Label);
}

bool Label::paintsText() const
{
    return !paintsFillOnly();
}

QRect Label::repaintArea() const
{
    const QRect pixels = filledPixels(geometry());
    if (text_.isEmpty() || surface().height() <= MarginFromHeight)
        return pixels;
    return pixels.adjusted(-1, -1, 1, 1);
}

void Label::paintFill(QPainter& painter, const QRect& within) const
{
    // The very pixels paint() fills, in the same opaque colour.
    if (opaque_)
        painter.fillRect(filledPixels(geometry()) & within, toQColor(backColor_));
}

void Label::paint(QPainter& painter) const
{
    const QRectF area = twipsToPixelRect(geometry());
    if (opaque_)
        painter.fillRect(area, toQColor(backColor_));
    if (text_.isEmpty())
        return;
    painter.setPen(toQColor(foreColor_));
    const LaidOutText& laidOut = layoutFor(painter);
    // The text is clipped to the label, which is no clip at all where the painter paints only
    // inside the label; where it paints the label and the pixel around it (the label itself
    // changed), the text is drawn unclipped and what lies behind the label is painted again
    // around it.
    const QRect pixels = filledPixels(geometry());
    const bool inside = surface().paintsOnlyInside(painter, pixels);
    const bool again = !inside && surface().canPaintAgainAround(painter, *this, pixels);
    laidOut.draw(painter, area, alignment(), !inside && !again);
    if (again)
        surface().paintAgainAround(painter, pixels);
}

void Image::setPicture(const QPixmap& picture)
{
    picture_ = picture;
    repaint();
}

void Image::paint(QPainter& painter) const
{
    if (picture_.isNull())
        return;
    // Drawn stretched once for its size and place within a pixel, then copied.
    const QPixmap* drawn = surface().scaledPictures().find(picture_, geometry(), painter);
    if (drawn) {
        painter.drawPixmap(pixelFootprint(geometry()).topLeft(), *drawn);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(twipsToPixelRect(geometry()), picture_, QRectF(picture_.rect()));
}

void Line::setEnds(int x1, int y1, int x2, int y2)
{
    if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_)
        return;
    changePaintArea([&] {
        x1_ = x1;
        y1_ = y1;
        x2_ = x2;
        y2_ = y2;
    });
}

void Line::setColor(double color)
{
    const std::int32_t value = windowColorValue(color);
    if (color_ == value)
        return;
    color_ = value;
    repaint();
}

QRect Line::paintArea() const
{
    // The stroke may take the pixel on either side of the line's path.
    return QRect(QPoint(std::min(x1_, x2_), std::min(y1_, y2_)),
                 QPoint(std::max(x1_, x2_), std::max(y1_, y2_)))
        .adjusted(-TwipsPerPixel, -TwipsPerPixel, TwipsPerPixel, TwipsPerPixel);
}

void Line::paint(QPainter& painter) const
{
    painter.setPen(QPen(toQColor(color_), 1));
    constexpr double perPixel = TwipsPerPixel;
    painter.drawLine(QPointF(x1_ / perPixel, y1_ / perPixel),
                     QPointF(x2_ / perPixel, y2_ / perPixel));
}

QString availableFontFamily(const QString& name)
{
    // Looked up once per name.
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(name);
    if (it != resolved.constEnd())
        return *it;
    static const QStringList families = QFontDatabase::families();
    QString family =
        families.contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("Liberation Sans");
    resolved.insert(name, family);
    return family;
}

} // namespace platform
