#include "platform/ControlSurface.h"

#include "platform/Twips.h"
#include "platform/WindowColor.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>

namespace platform
{

namespace
{
QPoint toTwips(const QPointF& px)
{
    return QPoint(pixelsToTwips(px.x()), pixelsToTwips(px.y()));
}
} // namespace

ControlSurface::ControlSurface(QWidget* parent) : QWidget(parent)
{
    setMouseTracking(true);
    setAutoFillBackground(false);
    backColor_ = fromQColor(palette().color(QPalette::Window));
}

ControlSurface::~ControlSurface()
{
    for (Control* c : z_)
        c->attached_ = false;
}

void ControlSurface::setBackColor(double color)
{
    if (backColor_ == color)
        return;
    backColor_ = color;
    update();
}

void ControlSurface::attach(Control& control)
{
    control.zPos_ = z_.insert(z_.end(), &control);
}

void ControlSurface::detach(Control& control)
{
    if (pressed_ == &control)
        pressed_ = nullptr;
    z_.erase(control.zPos_);
}

void ControlSurface::toBack(Control& control)
{
    z_.splice(z_.begin(), z_, control.zPos_);
}

Control* ControlSurface::controlAt(const QPoint& twips) const
{
    for (auto it = z_.rbegin(); it != z_.rend(); ++it)
        if ((*it)->isVisible() && (*it)->contains(twips))
            return *it;
    return nullptr;
}

void ControlSurface::setSizeTwips(int width, int height)
{
    sizeTwips_ = QSize(width, height);
    constexpr int MaxPixels = 32767;
    setFixedSize(std::clamp(twipsToPixels(width), 1, MaxPixels),
                 std::clamp(twipsToPixels(height), 1, MaxPixels));
}

void ControlSurface::endBulkChange()
{
    if (bulk_ > 0 && --bulk_ == 0)
        update();
}

void ControlSurface::repaintTwips(const QRect& twips)
{
    if (bulk_ > 0)
        return;
    update(twipsToPixelRect(twips).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void ControlSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), toQColor(backColor_));
    const QRect dirty = event->rect();
    for (const Control* c : z_) {
        if (!c->isVisible())
            continue;
        const QRect area = twipsToPixelRect(c->paintArea()).toAlignedRect().adjusted(-1, -1, 1, 1);
        if (!area.intersects(dirty))
            continue;
        painter.save();
        c->paint(painter);
        painter.restore();
    }
}

void ControlSurface::dispatch(Control* target, MouseAction action, Qt::MouseButton button)
{
    if (target)
        target->sendMouse(action, button);
    else if (backgroundHandler_)
        backgroundHandler_(action, button);
}

void ControlSurface::mousePressEvent(QMouseEvent* event)
{
    lastGlobalPos_ = event->globalPosition().toPoint();
    pressed_ = controlAt(toTwips(event->position()));
    pressedOnBackground_ = pressed_ == nullptr;
    doubleClicked_ = false;
    dispatch(pressed_, MouseAction::Press, event->button());
}

void ControlSurface::mouseReleaseEvent(QMouseEvent* event)
{
    lastGlobalPos_ = event->globalPosition().toPoint();
    // The control that took the press takes its release, wherever the pointer is now.
    Control* target = pressed_;
    const bool onBackground = pressedOnBackground_;
    const bool wasDoubleClick = doubleClicked_;
    pressed_ = nullptr;
    pressedOnBackground_ = false;
    doubleClicked_ = false;
    if (!target && !onBackground)
        return; // the pressed control was destroyed meanwhile
    dispatch(target, MouseAction::Release, event->button());
    if (wasDoubleClick)
        return;
    // A click is a press and a release over the same control.
    Control* under = controlAt(toTwips(event->position()));
    if (under == target && (target || onBackground))
        dispatch(target, MouseAction::Click, event->button());
}

void ControlSurface::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The second press of a double click is reported as the double click itself.
    lastGlobalPos_ = event->globalPosition().toPoint();
    pressed_ = controlAt(toTwips(event->position()));
    pressedOnBackground_ = pressed_ == nullptr;
    doubleClicked_ = true;
    dispatch(pressed_, MouseAction::DoubleClick, event->button());
}

void ControlSurface::mouseMoveEvent(QMouseEvent* event)
{
    lastGlobalPos_ = event->globalPosition().toPoint();
    Control* target = event->buttons() != Qt::NoButton && (pressed_ || pressedOnBackground_)
                          ? pressed_
                          : controlAt(toTwips(event->position()));
    dispatch(target, MouseAction::Move, Qt::NoButton);
}

bool ControlSurface::event(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const Control* c = controlAt(toTwips(help->pos()));
        if (c && !c->toolTip().isEmpty())
            QToolTip::showText(help->globalPos(), c->toolTip(), this,
                               twipsToPixelRect(c->geometry()).toAlignedRect());
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace platform
