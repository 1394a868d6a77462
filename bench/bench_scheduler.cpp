// Timer accuracy: a 1000 ms and a 333 ms periodic timer on the program's real-time scheduler
// run for a while (60 s by default, --seconds N, --match for a whole 20-minute match), once
// with the machine idle and once with every core kept busy. Each tick is compared with the
// steady clock: tick n is due at start + n * interval. Drift is the lateness of the last tick,
// max lateness the worst tick. In the same event loop a plain QTimer of Qt's default kind
// (CoarseTimer) repeats 333 ms as the baseline. --phase idle|busy runs one half only.
// A timer that runs early drifts too: the ratios compare magnitudes.
#include "clock/Scheduler.h"
#include "support/Args.h"
#include "support/ProcessStats.h"
#include "support/Report.h"

#include <QCoreApplication>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <thread>
#include <vector>

namespace
{

struct TickLog {
    std::int64_t startNs = 0;
    int intervalMs = 0;
    int ticks = 0;
    double driftMs = 0;
    double maxLateMs = -std::numeric_limits<double>::infinity();
    std::vector<double> lateMs;

    void begin(int interval)
    {
        intervalMs = interval;
        startNs = bench::monotonicNs();
    }
    void tick()
    {
        ++ticks;
        const std::int64_t due = startNs + std::int64_t(ticks) * intervalMs * 1000000;
        driftMs = double(bench::monotonicNs() - due) / 1e6;
        maxLateMs = std::max(maxLateMs, driftMs);
        lateMs.push_back(driftMs);
    }
    // The typical lateness of the last tenth of the ticks: drift without the jitter of one tick.
    double lateEndMs() const
    {
        const std::size_t tenth = std::max<std::size_t>(1, lateMs.size() / 10);
        return bench::median({lateMs.end() - long(tenth), lateMs.end()});
    }
};

// Threads that keep every core busy until the object goes.
class BusyCores
{
public:
    explicit BusyCores(bool on)
    {
        const unsigned n = on ? std::max(1u, std::thread::hardware_concurrency()) : 0;
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed))
                    spin = spin + 1;
            });
    }
    ~BusyCores()
    {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }
    std::size_t count() const { return threads_.size(); }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

bool runPhase(int seconds, bool busy)
{
    const std::string label = busy ? "busy" : "idle";
    BusyCores load(busy);
    platform::RealTimeScheduler scheduler;
    TickLog second, third, coarse;
    platform::PeriodicTimer timer1000(scheduler, 1000, [&] { second.tick(); });
    platform::PeriodicTimer timer333(scheduler, 333, [&] { third.tick(); });
    QTimer baseline;
    baseline.setTimerType(Qt::CoarseTimer);
    baseline.setInterval(333);
    QObject::connect(&baseline, &QTimer::timeout, [&] { coarse.tick(); });

    second.begin(1000);
    timer1000.start();
    third.begin(333);
    timer333.start();
    coarse.begin(333);
    baseline.start();
    // A little past the end, so the tick due at the last second is in.
    QTimer::singleShot(seconds * 1000 + 200, Qt::PreciseTimer, QCoreApplication::instance(),
                       &QCoreApplication::quit);
    QCoreApplication::exec();

    const auto line = [](const char* name, const TickLog& log) {
        std::printf("    %s: %d ticks, last tick %.3f ms late, max %.3f ms, median of the last "
                    "tenth %.3f ms\n",
                    name, log.ticks, log.driftMs, log.maxLateMs,
                    log.lateMs.empty() ? 0.0 : log.lateEndMs());
    };
    std::printf("%s (%zu busy threads), %d s:\n", label.c_str(), load.count(), seconds);
    line("1000 ms", second);
    line("333 ms", third);
    line("QTimer CoarseTimer 333 ms", coarse);
    const std::string after = " after " + std::to_string(seconds) + " s, " + label;
    const std::string qt = "QTimer CoarseTimer 333 ms";
    const bool ticked = second.ticks >= seconds && third.ticks >= seconds * 3;
    bool pass = true;
    pass &= bench::report({"drift of 1000 ms timer" + after, second.driftMs, "ms", coarse.driftMs,
                           qt, bench::Goal::Below, 5, ticked});
    pass &= bench::report({"drift of 333 ms timer" + after, third.driftMs, "ms", coarse.driftMs, qt,
                           bench::Goal::Below, 5, ticked});
    pass &= bench::report({"max lateness of both timers, " + label,
                           std::max(second.maxLateMs, third.maxLateMs), "ms", coarse.maxLateMs, qt,
                           bench::Goal::None, 0, ticked});
    return pass;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int seconds =
        bench::hasFlag(argc, argv, "--match") ? 20 * 60 : bench::secondsArgument(argc, argv, 60);
    std::string phase = "both";
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--phase") == 0)
            phase = argv[i + 1];
    bool pass = true;
    if (phase != "busy")
        pass &= runPhase(seconds, false);
    if (phase != "idle")
        pass &= runPhase(seconds, true);
    return pass ? 0 : 1;
}
