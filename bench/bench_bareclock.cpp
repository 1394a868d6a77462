// The baseline of bench_cpu: a bare Qt program whose one label shows a clock that changes
// once a second. Prints cpu_ms (CPU time over the measured seconds), hwm_kib and paints.
#include "support/Args.h"
#include "support/PaintCounter.h"
#include "support/ProcessStats.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdio>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = bench::secondsArgument(argc, argv, 60);
    QLabel label(QStringLiteral("20:00"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    label.resize(137, 47);
    label.show();
    QApplication::processEvents();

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
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("cpu_ms=%.3f\nhwm_kib=%ld\npaints=%d\n", bench::cpuTimeMs() - cpuStart,
                bench::peakMemoryKiB(), paints.count());
    return 0;
}
