// The baseline of bench_startup: the smallest frameless Qt window of the main window's size,
// with nothing in it, timed to its first paint the same way. With --label it shows one line
// of text, which is the share of start-up that loading fonts takes. With --idle N it stays up
// for N seconds and prints the CPU time and wakeups of that time (bench_cpu's idle baseline).
#include "support/Args.h"
#include "support/FirstPaint.h"
#include "support/Settle.h"

#include <QApplication>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(137, 47);
    if (bench::hasFlag(argc, argv, "--label"))
        (new QLabel(QStringLiteral("20:00"), &window))->move(88, 27);
    // Without --idle it is the start-up baseline; a number given is at least 1 second.
    const int idleSeconds = bench::positiveArgument(argc, argv, "--idle", 0);
    if (idleSeconds == 0) {
        bench::FirstPaint probe(window);
        window.show();
        return app.exec();
    }
    window.show();
    // Settled as the measured window is.
    bench::settle(600);
    const bench::RunCost run = bench::runFor(idleSeconds);
    std::printf("cpu_ms=%.3f\nwakeups=%ld\n", run.cpuMs, run.wakeups);
    return 0;
}
