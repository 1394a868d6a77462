#include "board/MapFileLines.h"

bool MapFileLines::next(QByteArray& line)
{
    if (pos_ >= data_.size())
        return false;
    const qsizetype cr = data_.indexOf('\r', pos_);
    if (cr < 0) {
        line = data_.sliced(pos_).toByteArray();
        pos_ = data_.size();
        return true;
    }
    line = data_.sliced(pos_, cr - pos_).toByteArray();
    pos_ = cr + 1;
    if (pos_ < data_.size() && data_[pos_] == '\n')
        ++pos_;
    return true;
}
