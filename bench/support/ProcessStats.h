#pragma once

#include <chrono>
#include <cstdint>

// What a benchmark reads about its own process: CPU time, peak memory and the time since the
// process started.
namespace bench
{

// Nanoseconds of the monotonic clock (the clock of std::chrono::steady_clock on Linux).
std::int64_t monotonicNs();

// Milliseconds of the steady clock since the time given.
double elapsedMs(std::chrono::steady_clock::time_point since);

// User plus system CPU time used by this process so far, in milliseconds.
double cpuTimeMs();

// How often this process (any of its threads) went to sleep and was woken again so far: the
// voluntary context switches.
long wakeups();

// Peak resident memory of this process (VmHWM), in KiB; -1 when it cannot be read.
long peakMemoryKiB();

// Milliseconds since this process started. A launcher that passes its own clock reading in
// TAVIK_BENCH_T0_NS (taken just before exec) gives exact figures; without it the kernel's
// start time of the process is used, which is only as fine as a clock tick (10 ms).
double msSinceProcessStart();

} // namespace bench
