#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Whole files read and written in one go, for tests and the fuzz targets to set up what the
// program finds on disk and to see what it left there. Header-only, as the fuzz targets link
// no test support library.

// Everything a file holds; empty when it cannot be read (a missing file among others).
inline QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces what a file holds; false unless every byte was written.
inline bool writeFileBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// The same where the file's folder may not exist yet: it is made first.
inline bool writeFileBytesMakingFolder(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    return writeFileBytes(path, bytes);
}
