// The baseline of bench_startup: the smallest frameless Qt window of the main window's size,
// with nothing in it, timed to its first paint the same way. With --label it shows one line
// of text, which is the share of start-up that loading fonts takes. With --idle N it stays up
// for N seconds and prints the CPU time and wakeups of that time (bench_cpu's idle baseline).
#include "support/Args.h"
#include "support/FirstPaint.h"
#include "support/ProcessStats.h"

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTimer>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.resize(137, 47);
    if (bench::hasFlag(argc, argv, "--label"))
        (new QLabel(QStringLiteral("20:00"), &window))->move(88, 27);
    int idleSeconds = 0;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--idle") == 0)
            idleSeconds = std::max(1, std::atoi(argv[i + 1]));
    if (idleSeconds == 0) {
        bench::FirstPaint probe(window);
        window.show();
        return app.exec();
    }
    window.show();
    // Settled as the measured window is; a nested loop, as quitting the application would
    // close its window.
    QEventLoop settle;
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();
    const double cpuStart = bench::cpuTimeMs();
    const long wakeStart = bench::wakeups();
    double cpuMs = 0;
    long wakes = 0;
    QTimer::singleShot(idleSeconds * 1000, &app, [&] {
        cpuMs = bench::cpuTimeMs() - cpuStart;
        wakes = std::max(0L, bench::wakeups() - wakeStart - 1); // not the one that ends it
        QCoreApplication::quit();
    });
    app.exec();
    std::printf("cpu_ms=%.3f\nwakeups=%ld\n", cpuMs, wakes);
    return 0;
}
