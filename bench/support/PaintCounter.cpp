#include "support/PaintCounter.h"

#include <QPaintEvent>
#include <QWidget>
#include <chrono>

namespace bench
{

namespace
{
// A paint handler does not wait: its elapsed time is its CPU time, and the steady clock is
// read without a system call, which the thread's CPU clock needs.
double nowNs()
{
    return std::chrono::duration<double, std::nano>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
} // namespace

PaintCounter::PaintCounter(QWidget& widget) : widget_(widget)
{
    widget.installEventFilter(this);
}

bool PaintCounter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != &widget_ || event->type() != QEvent::Paint)
        return false;
    ++count_;
    for (const QRect& r : static_cast<QPaintEvent*>(event)->region())
        pixels_ += static_cast<long long>(r.width()) * r.height();
    // The widget handles the event here, so that its handler alone is timed.
    const double start = nowNs();
    watched->event(event);
    handlerNs_ += nowNs() - start;
    return true;
}

} // namespace bench
