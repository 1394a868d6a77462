/*
 * Each lookup scans argv from index 1 and converts the text it finds with atoi, so a value that is
 * not a number reads as 0.
 */
#include "support/Args.h"

#include <algorithm>
#include <cstdlib>

namespace bench
{

namespace
{
// The text of the number given with the flag, or null when the flag is not given.
const char* valueOf(int argc, char* argv[], const std::string& flag)
{
    const std::string joined = flag + "=";
    for (int i = 1; i < argc; ++i) {
        // A flag that is the last argument has no value after it, so it counts as not given.
        if (flag == argv[i] && i + 1 < argc)
            return argv[i + 1];
        // For "--seconds=30" this skips the 10 characters of "--seconds=" and returns the "30"
        // inside argv itself.
        if (std::string(argv[i]).compare(0, joined.size(), joined) == 0)
            return argv[i] + joined.size();
    }
    return nullptr;
}
} // namespace

int intArgument(int argc, char* argv[], const std::string& flag, int fallback)
{
    const char* value = valueOf(argc, argv, flag);
    return value ? std::atoi(value) : fallback;
}

int positiveArgument(int argc, char* argv[], const std::string& flag, int fallback)
{
    const char* value = valueOf(argc, argv, flag);
    return value ? std::max(1, std::atoi(value)) : fallback;
}

int secondsArgument(int argc, char* argv[], int fallback)
{
    return positiveArgument(argc, argv, "--seconds", fallback);
}

bool hasFlag(int argc, char* argv[], const std::string& flag)
{
    for (int i = 1; i < argc; ++i)
        if (flag == argv[i])
            return true;
    return false;
}

std::string qtPlatform()
{
    const char* set = std::getenv("QT_QPA_PLATFORM");
    // A variable set to an empty string counts as unset.
    return set && *set ? set : "offscreen";
}

} // namespace bench
