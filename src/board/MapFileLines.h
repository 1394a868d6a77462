#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Cuts the bytes of a map file into lines: a line ends at a carriage return, which may be
// followed by a line feed; a line feed alone is a character of the line; the last line
// needs no end. Reads lazily, so a huge file is never cut further than it is used.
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
