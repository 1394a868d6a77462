// The baseline of bench_cpu and bench_paint: a bare Qt program whose one label shows a clock
// that changes once a second. Prints cpu_ms (CPU time over the measured seconds), wakeups,
// hwm_kib, paints and pixels. With --paints N it instead changes the label's text N times as
// fast as it is painted and prints the cost of one paint (bench_paint's baseline).
#include "support/Args.h"
#include "support/PaintCounter.h"
#include "support/PaintTiming.h"
#include "support/ProcessStats.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace
{

int timePaints(QLabel& label, int count)
{
    // One cycle of the texts first, as the measured board has shown them before.
    const auto show = [&](int k) { label.setText(QString::fromLatin1(bench::countdownText(k))); };
    const bench::PaintCost cold = bench::timePaints(label, bench::countdownLength(), show);
    const bench::PaintCost warm = bench::timePaints(label, count, show);
    std::printf("handler_cpu_us=%.3f\ncold_handler_cpu_us=%.3f\n", warm.handlerUs, cold.handlerUs);
    std::printf("cold_cpu_us=%.3f\npaint_cpu_us=%.3f\npaint_wall_us=%.3f\npaint_pixels=%.1f\n"
                "paints=%d\nchanges=%d\n",
                cold.cpuUs, warm.cpuUs, warm.wallUs, warm.pixels, warm.paints, count);
    return 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = bench::secondsArgument(argc, argv, 60);
    QLabel label(QStringLiteral("20:00"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    label.resize(137, 47);
    label.show();
    QApplication::processEvents();
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--paints") == 0) {
            // Settled as the measured board is; a nested loop, as quitting the application
            // would close its window.
            QEventLoop settle;
            QTimer::singleShot(300, &settle, &QEventLoop::quit);
            settle.exec();
            return timePaints(label, std::max(1, std::atoi(argv[i + 1])));
        }

    int left = 20 * 60;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, &label, [&] {
        --left;
        label.setText(QStringLiteral("%1:%2")
                          .arg(left / 60, 2, 10, QLatin1Char('0'))
                          .arg(left % 60, 2, 10, QLatin1Char('0')));
    });
    tick.start(1000);

    bench::PaintCounter paints(label);
    const double cpuStart = bench::cpuTimeMs();
    const long wakeStart = bench::wakeups();
    double cpuMs = 0;
    long wakes = 0;
    QTimer::singleShot(seconds * 1000, &app, [&] {
        cpuMs = bench::cpuTimeMs() - cpuStart;
        wakes = std::max(0L, bench::wakeups() - wakeStart - 1); // not the one that ends it
        QCoreApplication::quit();
    });
    app.exec();
    std::printf("cpu_ms=%.3f\nwakeups=%ld\nhwm_kib=%ld\npaints=%d\npixels=%lld\n", cpuMs, wakes,
                bench::peakMemoryKiB(), paints.count(), paints.pixels());
    return 0;
}
