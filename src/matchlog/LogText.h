#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

// The texts of a match log: its file name and its lines.

// "2025-05-17_20-30-00_q3dm17.csv": the match's start, then the map name made safe for a file
// name on every system.
QString logFileName(const QDateTime& start, const QString& mapName);

// The map name with only letters and digits (of any script), "-", "_" and "." kept and every other
// run of characters made one "_", no "_" or "." at either end, at most 64 characters; "map" when
// nothing is left.
QString fileSafeMapName(const QString& mapName);

// One CSV line (RFC 4180) in UTF-8, ended by CR LF: a field holding a comma, a quote or a
// line break is quoted, its quotes doubled.
QByteArray csvLine(const QStringList& fields);

// The wall-clock time of a log line, local time to the millisecond.
QString logTime(const QDateTime& time);

// A cell of text from outside the program (an item name from the map file) that a spreadsheet
// must show as text: one starting with "=", "+", "-", "@", a tab or a carriage return would be
// taken as a formula, so it gets a leading "'".
QString spreadsheetText(const QString& text);

// The match clock as the board shows it: a time text ("19:59", "-00:05", "546:07") is kept as
// it is, anything else is text from outside (the match length comes from the settings file)
// and goes through spreadsheetText.
QString spreadsheetClock(const QString& clock);

// The line of one event: the wall-clock time, the match clock, the row number (empty for the
// match's own events), the item name and the event, in UTF-8 without a byte order mark.
QByteArray logLine(const QDateTime& time, const QString& clock, const QString& row,
                   const QString& item, const QString& event);
