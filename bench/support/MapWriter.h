#pragma once

#include <string>
#include <vector>

// Map files for the benchmarks, written as a coach writes them: CR LF line ends, a caption
// before each group of rows, an icon token on most rows.
namespace bench
{

// rows item lines in groups of perCategory under numbered captions; the respawn times are
// taken in turn from the list.
std::string boardMap(int rows, int perCategory, const std::vector<int>& respawnSeconds);

// count item lines and nothing else: one more than the loader can number when count is 32768.
// The last line reads differently, so a message that shows it can be recognised.
std::string itemLines(int count);
std::string lastItemLine();

bool writeFile(const std::string& path, const std::string& content);

} // namespace bench
