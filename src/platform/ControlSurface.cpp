/*
 * Keeps windowless controls in a linked z-order, paints them back to front, and turns Qt's pixel
 * events into calls on the control hit. Controls link themselves in and out through attach and
 * detach, so the list holds no ownership. Hit tests walk the same list from the front. A press
 * fixes the target that later moves and the release go to, and the release then decides whether a
 * click follows. Changes to controls come back as dirty areas in twips, which are dropped while a
 * bulk change runs.
 */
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
    // Without tracking, Qt would report moves only while a button is down. The background needs no
    // automatic fill because paintEvent fills it itself.
    setMouseTracking(true);
    setAutoFillBackground(false);
    backColor_ = fromQColor(palette().color(QPalette::Window));
}

ControlSurface::~ControlSurface()
{
    // Controls may outlive the surface. Clearing the flag keeps their destructors from calling
    // detach on a surface that is gone.
    for (Control* c = back_; c; c = c->inFront_)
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
    // A new control goes on top: it becomes front_, and also back_ when the list was empty.
    control.behind_ = front_;
    control.inFront_ = nullptr;
    if (front_)
        front_->inFront_ = &control;
    else
        back_ = &control;
    front_ = &control;
    ++count_;
}

void ControlSurface::detach(Control& control)
{
    // A handler may destroy the pressed control. Forgetting it here keeps the following move or
    // release from using a dangling pointer.
    if (pressed_ == &control)
        pressed_ = nullptr;
    (control.behind_ ? control.behind_->inFront_ : back_) = control.inFront_;
    (control.inFront_ ? control.inFront_->behind_ : front_) = control.behind_;
    control.behind_ = control.inFront_ = nullptr;
    --count_;
}

void ControlSurface::toBack(Control& control)
{
    if (back_ == &control)
        return;
    // detach clears both links, so only the forward link needs setting. back_ cannot be null
    // afterwards: a control alone in the list is back_ already and has returned above. detach also
    // lowered the count, hence the increment.
    detach(control);
    control.inFront_ = back_;
    back_->behind_ = &control;
    back_ = &control;
    ++count_;
}

const Control::IndexedMouseHandler* ControlSurface::keepHandler(Control::MouseHandler handler)
{
    // Entries are only ever added, and growing a deque at its end leaves older elements where they
    // are, so the returned pointer holds as long as the surface lives. The wrapper drops the index
    // that a plain handler has no use for.
    keptHandlers_.emplace_back(
        [h = std::move(handler)](int, MouseAction action, Qt::MouseButton button) {
            if (h)
                h(action, button);
        });
    return &keptHandlers_.back();
}

Control* ControlSurface::controlAt(const QPoint& twips) const
{
    for (Control* c = front_; c; c = c->behind_)
        if (c->isVisible() && c->contains(twips))
            return c;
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
    // Bulk changes nest: with two open, the first end only lowers the count to 1 and the second
    // repaints. An end without a begin does nothing.
    if (bulk_ > 0 && --bulk_ == 0)
        update();
}

void ControlSurface::repaintTwips(const QRect& twips)
{
    if (bulk_ > 0)
        return;
    // Rounded outward to whole pixels, then one pixel wider on each side for antialiased edges.
    update(twipsToPixelRect(twips).toAlignedRect().adjusted(-1, -1, 1, 1));
}

void ControlSurface::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), toQColor(backColor_));
    // The dirty area in twips, with a pixel of margin for antialiased edges.
    const QRect px = event->rect().adjusted(-2, -2, 2, 2);
    const QRect dirty(px.x() * TwipsPerPixel, px.y() * TwipsPerPixel, px.width() * TwipsPerPixel,
                      px.height() * TwipsPerPixel);
    for (const Control* c = back_; c; c = c->inFront_) {
        if (!c->isVisible() || !c->paintArea().intersects(dirty))
            continue;
        // paint sets clips, pens and hints freely; restoring keeps one control's clip from cutting
        // off the next.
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
    // Set before the handler runs, so that detach can clear pressed_ if the handler destroys the
    // control. The background flag then tells a press on no control from a press on a control that
    // is gone.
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
    // The press state is copied and cleared before any handler runs, so a handler that opens a
    // dialog leaves no old press behind for events arriving meanwhile.
    const bool onBackground = pressedOnBackground_;
    const bool wasDoubleClick = doubleClicked_;
    pressed_ = nullptr;
    pressedOnBackground_ = false;
    doubleClicked_ = false;
    if (!target && !onBackground)
        return; // the pressed control was destroyed meanwhile
    dispatch(target, MouseAction::Release, event->button());
    // A double click arrives as Press, Release, Click, DoubleClick, Release: its second release
    // brings no second Click.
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
    // While a button is held, moves stay with whatever took the press, a null target meaning the
    // background. If that control is gone, the one under the pointer gets them.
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
        // Only the topmost control counts: one without a tooltip hides the tip rather than showing
        // that of a control behind it.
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
