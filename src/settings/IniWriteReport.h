#pragma once

#include <QString>
#include <QStringList>

// What a save of the whole settings achieved, so that a message can say exactly what was and
// was not saved.
struct IniWriteReport {
    // The file was replaced and holds every key except those in refusedKeys. When false, the
    // file holds byte for byte what it held before (or is still missing).
    bool fileWritten = false;
    // Why the file could not be written, when it was not.
    QString failure;
    // When the file was not written: there was no file before, and there still is none.
    bool fileWasMissing = false;
    // Keys whose value cannot be stored in the file's text; each keeps its stored value.
    QStringList refusedKeys;

    bool complete() const { return fileWritten && refusedKeys.isEmpty(); }
    explicit operator bool() const { return complete(); }
};
