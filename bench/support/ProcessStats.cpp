/*
 * Reads the process's own figures from the kernel, through its clocks, getrusage and /proc/self.
 * Nothing is cached, so a caller measures a span by taking two readings and subtracting. The time
 * since the start comes from one of two pairs that must not be mixed: the launcher's reading with
 * the monotonic clock, or the kernel's start ticks with the boot clock.
 */
#include "support/ProcessStats.h"

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace bench
{

namespace
{
std::int64_t clockNs(clockid_t clock)
{
    timespec ts{};
    clock_gettime(clock, &ts);
    return std::int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

double msFromKernelStartTime()
{
    std::ifstream stat("/proc/self/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The command name may hold blanks and parentheses: fields are counted after the last ')'.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    // Skips the parenthesis and the blank after it: "12 (a b) S 1" leaves "S 1".
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Field 3 (state) is the first after the name; the start time is field 22.
    for (int i = 3; i < 22 && (fields >> field); ++i) {
    }
    unsigned long long startTicks = 0;
    if (!(fields >> startTicks))
        return -1;
    // The start time is in clock ticks since boot: at 100 ticks a second, 12345 ticks are 123450
    // ms.
    const double startMs = double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
    // The boot clock also counts time spent suspended, as the start time does; the monotonic clock
    // would give too small a result after a suspend.
    return double(clockNs(CLOCK_BOOTTIME)) / 1e6 - startMs;
}
} // namespace

std::int64_t monotonicNs()
{
    return clockNs(CLOCK_MONOTONIC);
}

double elapsedMs(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since)
        .count();
}

double cpuTimeMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto ms = [](const timeval& tv) {
        return double(tv.tv_sec) * 1000.0 + tv.tv_usec / 1000.0;
    };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

long wakeups()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_nvcsw;
}

long peakMemoryKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // Matches only at the start of the line. strtol then skips the blanks before the number
        // and stops at the unit.
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
}

double msSinceProcessStart()
{
    // The launcher's value must be a monotonic clock reading in nanoseconds: 5000000000 against
    // 5012500000 now gives 12.5 ms.
    if (const char* t0 = std::getenv("TAVIK_BENCH_T0_NS"))
        return double(monotonicNs() - std::strtoll(t0, nullptr, 10)) / 1e6;
    return msFromKernelStartTime();
}

} // namespace bench
