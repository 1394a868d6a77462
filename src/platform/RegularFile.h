#pragma once

#include <QByteArray>
#include <QString>

namespace platform
{

// The whole of a small file, read at once for the span of one call.
struct FileContent {
    enum class Outcome {
        Read,       // data holds every byte of the file
        NotRegular, // a pipe, a device or a socket: refused without being read
        TooLarge,   // more than the limit: refused before any byte was read
        Failed      // missing, a folder, not readable, or a read error
    };
    Outcome outcome = Outcome::Failed;
    QByteArray data;
    qint64 size = 0; // the size found, for TooLarge
    QString failure; // the system's reason, for Failed (empty when none is known)
};

// Reads a regular file (or a link to one) of at most maxBytes. Anything else is refused
// before it is read, so a pipe with no writer cannot block the caller and a device cannot
// feed it without end; a file that grows past the limit while it is read is refused too.
FileContent readRegularFile(const QString& path, qint64 maxBytes);

// Reads one of the program's own resources (":/..."), which only Qt can open: Read with every
// byte, or Failed with Qt's reason.
FileContent readResourceFile(const QString& path);

// Whether reading what is at path right now is refused for want of permission: asked by
// opening it (without waiting), so a file removed and made anew meanwhile by someone allowed
// to read it is never taken for an unreadable one. False when nothing is there.
bool isReadRefused(const QString& path);

} // namespace platform
