// The baseline of bench_cpu and bench_paint: a bare Qt program whose one label shows a clock
// that changes once a second. Prints cpu_ms (CPU time over the measured seconds), wakeups,
// hwm_kib, paints and pixels. With --paints N it instead changes the label's text N times as
// fast as it is painted and prints the cost of one paint (bench_paint's baseline). With
// --labels N the window holds N more such labels under the clock, each changing once a second
// on a timer of its own, the timers started one after another at random phases: what Qt costs
// for N + 1 labels that change in a millisecond each (bench_cpu's floor for a board of N
// counting rows).
#include "support/Args.h"
#include "support/PaintCounter.h"
#include "support/PaintTiming.h"
#include "support/ProcessStats.h"
#include "support/Settle.h"

#include <QApplication>
#include <QLabel>
#include <QRandomGenerator>
#include <QTimer>
#include <QVBoxLayout>
#include <cstdio>
#include <memory>
#include <vector>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int seconds = bench::secondsArgument(argc, argv, 60);
    QLabel label(QStringLiteral("20:00"));
    label.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    label.resize(137, 47);
    label.show();
    QApplication::processEvents();
    if (const int paints = bench::positiveArgument(argc, argv, "--paints", 0)) {
        // Settled as the measured board is, then the countdown's texts, one cycle of them
        // first, as the measured board has shown them before.
        bench::settle();
        bench::timeCountdown(label, paints, [&](int k) {
            label.setText(QString::fromLatin1(bench::countdownText(k)));
        });
        return 0;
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

    // The labels of the floor, in one window of their own.
    const int more = bench::positiveArgument(argc, argv, "--labels", 0);
    QWidget board;
    std::vector<std::unique_ptr<QTimer>> timers;
    if (more > 0) {
        board.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
        auto* column = new QVBoxLayout(&board);
        QRandomGenerator random(20261219);
        for (int i = 0; i < more; ++i) {
            auto* row = new QLabel(QStringLiteral("00:35"), &board);
            column->addWidget(row);
            auto timer = std::make_unique<QTimer>();
            timer->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer.get(), &QTimer::timeout, row, [row, left = 35]() mutable {
                left = left > 1 ? left - 1 : 35;
                row->setText(QStringLiteral("00:%1").arg(left, 2, 10, QLatin1Char('0')));
            });
            QTimer::singleShot(random.bounded(1, 1000), Qt::PreciseTimer, timer.get(),
                               [t = timer.get()] { t->start(1000); });
            timers.push_back(std::move(timer));
        }
        board.show();
        bench::settle(1300);
    }

    bench::PaintCounter paints(label);
    const bench::RunCost run = bench::runFor(seconds);
    std::printf("cpu_ms=%.3f\nwakeups=%ld\nhwm_kib=%ld\npaints=%d\npixels=%lld\n", run.cpuMs,
                run.wakeups, bench::peakMemoryKiB(), paints.count(), paints.pixels());
    return 0;
}
