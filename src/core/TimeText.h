#pragma once

#include <QString>
#include <cstdint>

// Time texts: minutes, ":", seconds, each part at least two characters ("20:00", "01:44").

// Seconds to time text; minutes round towards minus infinity, seconds keep the sign of n.
QString Minutes(std::int16_t seconds);

// Time text to seconds. Never fails: each part is read by its leading number, 0 when there
// is none; a text without ":" is minutes only.
double Secondes(const QString& text);

// A number of seconds as a time value: rounded (halves to even) and clamped to 16 bits.
std::int16_t toTimeValue(double seconds);
