/*
 * Builds the text of benchmark maps in memory and writes it out; the text depends on the arguments
 * alone, so repeated runs load the same bytes.
 */
#include "support/MapWriter.h"

#include <fstream>

namespace bench
{

namespace
{
// The empty entry leaves rows 8, 18, 28 and so on without an icon token.
const char* const Icons[] = {"ICO_RA", "ICO_YA", "ICO_MH", "ICO_QUAD", "ICO_RL",
                             "ICO_RG", "ICO_LG", "ICO_PG", "",         "ICO_50H"};
}

std::string boardMap(int rows, int perCategory, const std::vector<int>& respawnSeconds)
{
    std::string map = "#Benchmark map\r\n";
    for (int i = 0; i < rows; ++i) {
        // With perCategory 10, rows 0, 10 and 20 open groups 1, 2 and 3; with 0 there are no
        // captions.
        if (perCategory > 0 && i % perCategory == 0)
            map += ":Group " + std::to_string(i / perCategory + 1) + "\r\n";
        const std::string icon = Icons[i % 10];
        // The list of respawn times must not be empty: its size is the divisor here.
        map += (icon.empty() ? "" : icon + " ") + "It" + std::to_string(i % 100) + " : " +
               std::to_string(respawnSeconds[std::size_t(i) % respawnSeconds.size()]) + "\r\n";
    }
    return map;
}

std::string lastItemLine()
{
    return "ICO_MH Last : 35";
}

std::string itemLines(int count)
{
    std::string map;
    map.reserve(std::size_t(count) * 17);
    for (int i = 1; i < count; ++i)
        map += "ICO_RA RA : 25\r\n";
    map += lastItemLine() + "\r\n";
    return map;
}

bool writeFile(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary);
    out << content;
    return bool(out);
}

} // namespace bench
