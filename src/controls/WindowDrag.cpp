#include "controls/WindowDrag.h"

#include <QApplication>
#include <QWidget>
#include <QWindow>

namespace platform
{

void WindowDrag::press(const QPoint& globalPos)
{
    pressed_ = true;
    systemMoveAsked_ = false;
    pressPos_ = globalPos;
    offset_ = globalPos - window_.frameGeometry().topLeft();
}

void WindowDrag::moveTo(const QPoint& globalPos)
{
    if (!pressed_)
        return;
    // The window keeps to the pointer; the window system's move goes on from there.
    window_.move(globalPos - offset_);
    if (!systemMoveAsked_ &&
        (globalPos - pressPos_).manhattanLength() >= QApplication::startDragDistance()) {
        // Asked once per press: the window system takes the pointer until the button goes up.
        systemMoveAsked_ = true;
        QWindow* native = window_.windowHandle();
        if (native && native->startSystemMove())
            pressed_ = false;
    }
}

} // namespace platform
