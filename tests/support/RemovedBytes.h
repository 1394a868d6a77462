#pragma once

#include <QByteArray>
#include <algorithm>

// What a change removed from a file's old bytes: everything between the common beginning and
// the common end. A settings write changes one value or inserts lines at one place, so what
// it removed lies inside a single line and no other line can have changed.
inline QByteArray removedBytes(const QByteArray& before, const QByteArray& after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == after[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix &&
           before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    return before.mid(prefix, before.size() - prefix - suffix);
}
