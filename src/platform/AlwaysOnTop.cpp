#include "platform/AlwaysOnTop.h"

#include <QWidget>
#include <QWindow>

namespace platform
{

void SetTopMost(QWidget* window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    if (flags.testFlag(Qt::WindowStaysOnTopHint) == on)
        return;
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    QWindow* native = window->windowHandle();
    if (native && window->isVisible()) {
        // QWidget::setWindowFlags would hide the window and create it anew; the native
        // window takes the new flags in place (on X11 as a _NET_WM_STATE_ABOVE change).
        window->overrideWindowFlags(flags);
        native->setFlags(flags);
    } else {
        window->setWindowFlags(flags);
    }
}

} // namespace platform
