/*
 * Each call scans from the saved position to the next line end and moves past it.
 */
#include "board/MapFileLines.h"

#include <algorithm>

bool MapFileLines::next(QByteArray& line)
{
    if (pos_ >= data_.size())
        return false;
    const char* const begin = data_.data() + pos_;
    const char* const end = data_.data() + data_.size();
    const char* const lineEnd =
        std::find_if(begin, end, [](char c) { return c == '\r' || c == '\n'; });
    line = QByteArray(begin, lineEnd - begin);
    pos_ += lineEnd - begin;
    if (lineEnd == end)
        return true;
    ++pos_;
    // "a\r\n\r\nb" gives "a", an empty line and "b"; each pair counts as one end.
    if (*lineEnd == '\r' && pos_ < data_.size() && data_[pos_] == '\n')
        ++pos_;
    return true;
}
