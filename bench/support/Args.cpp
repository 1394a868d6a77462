#include "support/Args.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace bench
{

int secondsArgument(int argc, char* argv[], int fallback)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc)
            return std::max(1, std::atoi(argv[i + 1]));
        if (std::strncmp(argv[i], "--seconds=", 10) == 0)
            return std::max(1, std::atoi(argv[i] + 10));
    }
    return fallback;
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
    return set && *set ? set : "offscreen";
}

} // namespace bench
