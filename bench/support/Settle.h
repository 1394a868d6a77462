#pragma once

namespace bench
{

// Runs the event loop for a while, as it runs while the coach looks at the new window and
// picks a map file, so what the window does once it is up is done before a measurement.
void settle(int ms = 300);

} // namespace bench
