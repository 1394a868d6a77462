#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts the bytes of a map file into lines: a line ends at a carriage return, at a carriage
// return followed by a line feed, or at a line feed alone, so files written on any platform
// read alike and a line's text never holds either character; the last line needs no end.
// Reads lazily, so a huge file is never cut further than it is used.
class MapFileLines
{
public:
    explicit MapFileLines(QByteArrayView data) : data_(data) {}
    // The next line, or false at the end of the data.
    bool next(QByteArray& line);

private:
    QByteArrayView data_;
    qsizetype pos_ = 0;
};
