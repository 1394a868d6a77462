/*
 * Keeps Qt's event loop running for a set time, in a nested loop or in the application's own, and
 * measures the process during the latter.
 */
#include "support/Settle.h"

#include "support/ProcessStats.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>

namespace bench
{

void settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

RunCost runFor(int seconds)
{
    const double cpuStart = cpuTimeMs();
    const long wakeStart = wakeups();
    RunCost cost;
    QTimer::singleShot(seconds * 1000, QCoreApplication::instance(), [&] {
        cost.cpuMs = cpuTimeMs() - cpuStart;
        // Going from 10 wakeups to 15 gives 4; max() keeps a run without any from giving -1.
        cost.wakeups = std::max(0L, wakeups() - wakeStart - 1); // not the one that ends it
        QCoreApplication::quit();
    });
    QCoreApplication::exec();
    return cost;
}

} // namespace bench
