#include "controls/ControlSurface.h"

#include "controls/PlainToolTip.h"
#include "controls/Twips.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QToolTip>

// Routing the mouse and the tooltips of a surface to the controls under the pointer, or to the
// background handler where there is none.

namespace platform
{

namespace
{
QPoint toTwips(const QPointF& px)
{
    return QPoint(pixelsToTwips(px.x()), pixelsToTwips(px.y()));
}
} // namespace

const Control::IndexedMouseHandler* ControlSurface::keepHandler(Control::MouseHandler handler)
{
    keptHandlers_.emplace_back(
        [h = std::move(handler)](int, MouseAction action, Qt::MouseButton button) {
            if (h)
                h(action, button);
        });
    return &keptHandlers_.back();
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

void ControlSurface::showToolTip(const QHelpEvent& help)
{
    const Control* c = controlAt(toTwips(help.pos()));
    if (c && !c->toolTip().isEmpty())
        QToolTip::showText(help.globalPos(), plainToolTip(c->toolTip()), this,
                           twipsToPixelRect(c->geometry()).toAlignedRect());
    else
        QToolTip::hideText();
}

} // namespace platform
