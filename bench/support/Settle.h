#pragma once

namespace bench
{

// Runs the event loop for a while, as it runs while the coach looks at the new window and
// picks a map file, so what the window does once it is up is done before a measurement.
// A nested loop: quitting the application would close its window.
void settle(int ms = 300);

struct RunCost {
    double cpuMs = 0; // CPU time of the process over the run, milliseconds
    long wakeups = 0; // times it went to sleep and was woken again, the last one not counted
};

// Runs the application's event loop for the seconds given, then quits it. The figures are
// read before it quits: what the program does as it closes (writing a settings file) is not
// part of the run.
RunCost runFor(int seconds);

} // namespace bench
