#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of a match log: its file name and its lines.

// "2025-05-17_20-30-00_q3dm17.csv": the match's start, then the map name made safe for a file
// name on every system.
QString logFileName(const QDateTime& start, const QString& mapName);

// The map name with only letters and digits (of any script), "-", "_" and "." kept and every other run of
// characters made one "_", no "_" or "." at either end, at most 64 characters; "map" when
// nothing is left.
QString fileSafeMapName(const QString& mapName);

// One CSV line (RFC 4180) in UTF-8, ended by CR LF: a field holding a comma, a quote or a
// line break is quoted, its quotes doubled.
QByteArray csvLine(const QStringList& fields);

// The wall-clock time of a log line, local time to the millisecond.
QString logTime(const QDateTime& time);
