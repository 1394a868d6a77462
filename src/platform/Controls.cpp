/*
 * Holds the state of labels, images and lines that have no native window, and draws them when
 * their surface asks. A setter stores its value and reports the area touched to the surface, which
 * calls paint later; many setters first return early when nothing changes. Positions are in twips
 * and become pixels only while painting. Labels share one table of font names and keep just an
 * index into it, and font lookups are cached for the whole process.
 */
#include "platform/Controls.h"

#include "platform/ControlSurface.h"
#include "platform/Twips.h"
#include "platform/WindowColor.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <vector>

namespace platform
{

Control::Control(ControlSurface& surface) : surface_(surface)
{
    surface_.attach(*this);
    attached_ = true;
}

Control::~Control()
{
    // False once the surface has been destroyed first; surface_ must not be touched then.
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
    // Both areas need painting: the old one to uncover what lay beneath, the new one to show the
    // control.
    repaint();
    rect_ = r;
    repaint();
}

void Control::setVisible(bool visible)
{
    if (visible_ == visible)
        return;
    visible_ = visible;
    // Goes to the surface directly, since repaint() skips invisible controls and a control just
    // hidden would stay on screen.
    surface_.repaintTwips(paintArea());
}

void Control::setMouseHandler(MouseHandler handler)
{
    // Even an empty handler gives a non-null pointer here; the kept wrapper tests it on each call.
    // That wrapper ignores the index, so 0 serves.
    handler_ = surface_.keepHandler(std::move(handler));
    handlerIndex_ = 0;
}

void Control::sendMouse(MouseAction action, Qt::MouseButton button) const
{
    // Without a handler the event ends here; it does not pass on to a control behind or to the
    // background.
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
    // Counts the controls behind, so the backmost has index 0. The walk takes longer the nearer
    // the control is to the front.
    int i = 0;
    for (const Control* c = behind_; c; c = c->behind_)
        ++i;
    return i;
}

void Control::repaint() const
{
    if (visible_ && !surface_.inBulkChange())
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

namespace
{
std::vector<QString>& fontNames()
{
    // Names are only appended, so an index held by a label stays valid.
    static std::vector<QString> names{QStringLiteral("MS Sans Serif")};
    return names;
}
} // namespace

const QString& Label::fontName() const
{
    // The reference points into the shared vector, which may move its elements when setFontName
    // adds a name; copy the text to keep it.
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
        // The 255th name gets index 254, and any further new name is given that index too.
        if (names.size() >= 255)
            i = names.size() - 1;
        else
            names.push_back(name);
    }
    if (fontName_ == i)
        return;
    fontName_ = static_cast<std::uint8_t>(i);
    repaint();
}

void Label::setFontSize(double points)
{
    // Narrowed before comparing: 8.1 as a double never equals its stored float, so the early
    // return would be missed each time.
    const auto size = static_cast<float>(points);
    if (fontSize_ == size)
        return;
    fontSize_ = size;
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

void Label::paint(QPainter& painter) const
{
    const QRectF area = twipsToPixelRect(geometry());
    if (opaque_)
        painter.fillRect(area, toQColor(backColor_));
    if (text_.isEmpty())
        return;
    QFont font(availableFontFamily(fontName()));
    // A size of zero or less falls back to 8.25 points, as setPointSizeF needs a positive value.
    font.setPointSizeF(fontSize_ > 0 ? double(fontSize_) : 8.25);
    font.setBold(bold_);
    font.setUnderline(underline_);
    painter.setFont(font);
    painter.setPen(toQColor(foreColor_));
    painter.setClipRect(area);
    // Only the horizontal part of the alignment is used; text starts at the top whatever vertical
    // flag was set.
    const int flags = int(alignment_ & Qt::AlignHorizontal_Mask) | Qt::AlignTop |
                      (wordWrap_ ? int(Qt::TextWordWrap) : int(Qt::TextSingleLine));
    // A carriage return breaks the line, as the window's texts are written.
    if (text_.contains(u'\r')) {
        QString shown = text_;
        // Pairs go first: "a\r\nb" becomes one break, where replacing the lone "\r" first would
        // make two.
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
    // The whole picture is stretched to the control's rectangle, without keeping its proportions.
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
    const std::int32_t value = windowColorValue(color);
    if (color_ == value)
        return;
    color_ = value;
    repaint();
}

QRect Line::paintArea() const
{
    // The ends may come in any order, so the corners are sorted. The 15 twips added around are one
    // pixel, giving the stroke room: a line from (600, 300) to (150, 300) covers x 135 to 615 and
    // y 285 to 315 instead of a flat strip.
    return QRect(QPoint(std::min(x1_, x2_), std::min(y1_, y2_)),
                 QPoint(std::max(x1_, x2_), std::max(y1_, y2_)))
        .adjusted(-15, -15, 15, 15);
}

void Line::paint(QPainter& painter) const
{
    painter.setPen(QPen(toQColor(color_), 1));
    // Divided as floating point to keep fractions: 100 twips is about 6.67 pixels, not 6.
    painter.drawLine(QPointF(x1_ / 15.0, y1_ / 15.0), QPointF(x2_ / 15.0, y2_ / 15.0));
}

QString availableFontFamily(const QString& name)
{
    // Asked on every paint of every label: the answer is looked up once per name.
    static QHash<QString, QString> resolved;
    auto it = resolved.constFind(name);
    if (it != resolved.constEnd())
        return *it;
    // The list of families is read once, so a font installed while the program runs is not
    // noticed. Missing names are cached with their substitute as well.
    static const QStringList families = QFontDatabase::families();
    QString family =
        families.contains(name, Qt::CaseInsensitive) ? name : QStringLiteral("Liberation Sans");
    resolved.insert(name, family);
    return family;
}

} // namespace platform
