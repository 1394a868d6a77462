/*
 * Puts a window through a series of changes and works out what showing them costs. timePaints
 * makes one change, has the posted events handled, and repeats; a PaintCounter on the window
 * gathers paints, pixels and handler time meanwhile. timeCountdown runs that twice, cold and then
 * warm, and prints both results.
 */
#include "support/PaintTiming.h"

#include "support/PaintCounter.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace bench
{

namespace
{
double processCpuUs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e6 + double(ts.tv_nsec) / 1e3;
}

// Five characters and the closing zero per text. The table is filled on the first call, so later
// calls only look up a pointer, which stays valid.
char texts[35][6];
bool textsMade = false;
} // namespace

int countdownLength()
{
    return 35;
}

const char* countdownText(int k)
{
    if (!textsMade) {
        // i = 0 gives "00:35" and i = 34 gives "00:01".
        for (int i = 0; i < 35; ++i)
            std::snprintf(texts[i], sizeof texts[i], "00:%02d", 35 - i);
        textsMade = true;
    }
    // k must not be negative; 35 starts again at "00:35".
    return texts[k % 35];
}

PaintCost timePaints(QWidget& window, int count, const std::function<void(int)>& change)
{
    // Whatever was pending is painted first. Every posted event is handled after each change,
    // as the event loop does; handling only some of them would leave the queue growing.
    QCoreApplication::sendPostedEvents();
    // Created after the pending events are handled, so their paints are not counted.
    PaintCounter counter(window);
    const double cpuStart = processCpuUs();
    const auto wallStart = std::chrono::steady_clock::now();
    for (int k = 0; k < count; ++k) {
        change(k);
        QCoreApplication::sendPostedEvents();
    }
    PaintCost cost;
    // CPU and wall time are divided by the changes made, handler time and pixels by the paints
    // seen. With 100 changes and 50 paints the divisors are 100 and 50. A count of zero divides by
    // 1.
    const double n = count > 0 ? count : 1;
    cost.cpuUs = (processCpuUs() - cpuStart) / n;
    cost.wallUs =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wallStart)
            .count() /
        n;
    cost.paints = counter.count();
    cost.handlerUs = counter.handlerUs() / (counter.count() > 0 ? counter.count() : 1);
    cost.pixels = double(counter.pixels()) / (counter.count() > 0 ? counter.count() : 1);
    return cost;
}

void timeCountdown(QWidget& window, int changes, const std::function<void(int)>& show)
{
    const PaintCost cold = timePaints(window, countdownLength(), show);
    const PaintCost warm = timePaints(window, changes, show);
    std::printf("handler_cpu_us=%.3f\ncold_handler_cpu_us=%.3f\n", warm.handlerUs, cold.handlerUs);
    std::printf("cold_cpu_us=%.3f\npaint_cpu_us=%.3f\npaint_wall_us=%.3f\npaint_pixels=%.1f\n"
                "paints=%d\nchanges=%d\n",
                cold.cpuUs, warm.cpuUs, warm.wallUs, warm.pixels, warm.paints, changes);
}

} // namespace bench
