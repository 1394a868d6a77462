#pragma once

#include <string>

// The command-line flags and environment the benchmark programs share.
namespace bench
{

// The number after `flag` ("--flag N" or "--flag=N", the first one given) among the
// arguments, or the fallback when it is not given.
int intArgument(int argc, char* argv[], const std::string& flag, int fallback);
// The same for a count or a duration: at least 1 when given, the fallback as it is otherwise.
int positiveArgument(int argc, char* argv[], const std::string& flag, int fallback);
// positiveArgument for "--seconds".
int secondsArgument(int argc, char* argv[], int fallback);
bool hasFlag(int argc, char* argv[], const std::string& flag);

// QT_QPA_PLATFORM for the measured programs: what the caller set, else "offscreen".
std::string qtPlatform();

} // namespace bench
