#include "platform/Controls.h"

#include "platform/ControlSurface.h"
#include "platform/Twips.h"
#include "platform/WindowColor.h"

#include <QFontDatabase>
#include <QPainter>

namespace platform
{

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
    repaint();
    rect_ = r;
    repaint();
}

void Control::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    surface_.repaintTwips(paintArea());
}

void Control::sendMouse(MouseAction action, Qt::MouseButton button) const
{
    if (mouseHandler_)
        mouseHandler_(action, button);
}

void Control::sendToBack()
{
    surface_.toBack(*this);
    repaint();
}

int Control::zIndex() const
{
    int i = 0;
    for (const Control* c : surface_.controls()) {
        if (c == this)
            return i;
        ++i;
    }
    return -1;
}

void Control::repaint() const
{
    if (visible_)
        surface_.repaintTwips(paintArea());
}

void Label::setText(const QString& text)
{
    if (text_ == text)
        return;
    text_ = text;
    repaint();
}

void Label::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment;
    repaint();
}

void Label::setFontName(const QString& name)
{
    fontName_ = name;
    repaint();
}

void Label::setFontSize(double points)
{
    if (fontSize_ == points)
        return;
    fontSize_ = points;
    repaint();
}

void Label::setBold(bool bold)
{
    if (bold_ == bold)
        return;
    bold_ = bold;
    repaint();
}

void Label::setUnderline(bool underline)
{
    if (underline_ == underline)
        return;
    underline_ = underline;
    repaint();
}

void Label::setWordWrap(bool wrap)
{
    wordWrap_ = wrap;
    repaint();
}

void Label::setForeColor(double color)
{
    if (foreColor_ == color)
        return;
    foreColor_ = color;
    repaint();
}

void Label::setBackColor(double color)
{
    if (backColor_ == color)
        return;
    backColor_ = color;
    repaint();
}

void Label::setOpaque(bool opaque)
{
    if (opaque_ == opaque)
        return;
    opaque_ = opaque;
    repaint();
}

void Label::paint(QPainter& painter) const
{
    const QRectF area = twipsToPixelRect(geometry());
    if (opaque_)
        painter.fillRect(area, toQColor(backColor_));
    if (text_.isEmpty())
        return;
    QFont font(availableFontFamily(fontName_));
    font.setPointSizeF(fontSize_ > 0 ? fontSize_ : 8.25);
    font.setBold(bold_);
    font.setUnderline(underline_);
    painter.setFont(font);
    painter.setPen(toQColor(foreColor_));
    painter.setClipRect(area);
    const int flags = int(alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      (wordWrap_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    // A carriage return breaks the line, as the window's texts are written.
    if (text_.contains(u'\r')) {
        QString shown = text_;
        shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n');
        painter.drawText(area, flags, shown);
        return;
    }
    painter.drawText(area, flags, text_);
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
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(twipsToPixelRect(geometry()), picture_, QRectF(picture_.rect()));
}

void Line::setEnds(int x1, int y1, int x2, int y2)
{
    if (x1 == x1_ && y1 == y1_ && x2 == x2_ && y2 == y2_)
        return;
    repaint();
    x1_ = x1;
    y1_ = y1;
    x2_ = x2;
    y2_ = y2;
    repaint();
}

void Line::setColor(double color)
{
    if (color_ == color)
        return;
    color_ = color;
    repaint();
}

QRect Line::paintArea() const
{
    return QRect(QPoint(std::min(x1_, x2_), std::min(y1_, y2_)),
                 QPoint(std::max(x1_, x2_), std::max(y1_, y2_)))
        .adjusted(-15, -15, 15, 15);
}

void Line::paint(QPainter& painter) const
{
    painter.setPen(QPen(toQColor(color_), 1));
    painter.drawLine(QPointF(x1_ / 15.0, y1_ / 15.0), QPointF(x2_ / 15.0, y2_ / 15.0));
}

QString availableFontFamily(const QString& name)
{
    static const QStringList families = QFontDatabase::families();
    if (families.contains(name, Qt::CaseInsensitive))
        return name;
    return QStringLiteral("Liberation Sans");
}

} // namespace platform
