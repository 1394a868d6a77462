#include "controls/FrameSurface.h"

#include "controls/WindowColor.h"

#include <QPainter>
#include <QStyle>
#include <qdrawutil.h>

namespace platform
{

namespace
{
// Where the caption starts and the room left around it in the border, pixels.
constexpr int CaptionIndent = 6;
constexpr int CaptionPadding = 2;
} // namespace

FrameSurface::FrameSurface(QWidget* parent) : ControlSurface(parent) {}

void FrameSurface::setCaption(const QString& caption)
{
    if (caption_ == caption)
        return;
    caption_ = caption;
    update();
}

void FrameSurface::paintEvent(QPaintEvent* event)
{
    // Background and windowless controls first; the border runs along the edges, where no
    // control of a frame is placed.
    ControlSurface::paintEvent(event);

    // The caption sits in a gap of the top border line, as the window's frames were laid out
    // for: the first row of controls starts just below that line.
    QPainter painter(this);
    const QFontMetrics metrics(font());
    // An etched line, as the window's frames had; the style's group-box frame would leave a
    // caption's height of its own above the border.
    const QRect border = rect().adjusted(0, metrics.height() / 2, 0, 0);
    qDrawShadeRect(&painter, border, palette(), true, 1, 0);
    if (caption_.isEmpty())
        return;
    const QRect text(CaptionIndent + CaptionPadding, 0, metrics.horizontalAdvance(caption_),
                     metrics.height());
    painter.fillRect(text.adjusted(-CaptionPadding, 0, CaptionPadding, 0), toQColor(backColor()));
    style()->drawItemText(&painter, text, Qt::AlignLeft | Qt::AlignVCenter, palette(), isEnabled(),
                          caption_, QPalette::WindowText);
}

} // namespace platform
