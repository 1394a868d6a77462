#include "support/FirstPaint.h"

#include "support/ProcessStats.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <cstdio>

namespace bench
{

FirstPaint::FirstPaint(QWidget& window) : window_(window)
{
    // The native window does not exist before show(): watch the whole application.
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstPaint::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Expose && exposeMs_ < 0 && watched == window_.windowHandle() &&
        window_.windowHandle()->isExposed()) {
        exposeMs_ = msSinceProcessStart();
    } else if (event->type() == QEvent::Paint && paintMs_ < 0 && watched == &window_) {
        paintMs_ = msSinceProcessStart();
        // Queued: runs once this paint and the flush that follows it are done.
        QTimer::singleShot(0, this, [this] { finish(); });
    }
    return false;
}

void FirstPaint::finish()
{
    const double shownMs = msSinceProcessStart();
    std::printf("expose_ms=%.3f\npaint_ms=%.3f\nshown_ms=%.3f\nhwm_kib=%ld\n", exposeMs_, paintMs_,
                shownMs, peakMemoryKiB());
    std::fflush(stdout);
    QCoreApplication::quit();
}

} // namespace bench
