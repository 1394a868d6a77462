#pragma once

#include <string>

// The command-line flags and environment the benchmark programs share.
namespace bench
{

// The number after "--seconds" (or "--seconds=N") among the arguments, or the fallback.
int secondsArgument(int argc, char* argv[], int fallback);
bool hasFlag(int argc, char* argv[], const std::string& flag);

// QT_QPA_PLATFORM for the measured programs: what the caller set, else "offscreen".
std::string qtPlatform();

} // namespace bench
