#pragma once

#include <QPoint>

class QWidget;

namespace platform
{

// Moves a window without a title bar by a press and drag on it. Once the pointer has gone the
// drag distance, the window system is asked to carry the move (QWindow::startSystemMove: the
// only way on Wayland, the window manager's own move on X11); where it cannot, the window
// follows the pointer by move(). A press released without going that far stays a click, and
// the second press of a double click reaches the window as usual.
class WindowDrag
{
public:
    explicit WindowDrag(QWidget& window) : window_(window) {}

    void press(const QPoint& globalPos);
    void moveTo(const QPoint& globalPos);
    // The button went up, or the press turned into something else (a double click).
    void end() { pressed_ = false; }

private:
    QWidget& window_;
    bool pressed_ = false;
    bool systemMoveAsked_ = false;
    QPoint pressPos_;
    QPoint offset_;
};

} // namespace platform
