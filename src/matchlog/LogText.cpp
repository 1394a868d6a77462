/*
 * Builds the text of a match log: its file name and its CSV lines, returned without touching a
 * file. In logLine the clock and item pass the spreadsheet guard before csvLine quotes them, so an
 * added apostrophe lands inside the quotes.
 */
#include "matchlog/LogText.h"

#include <QRegularExpression>

namespace
{
bool keptInFileName(QChar c)
{
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.';
}
} // namespace

QString fileSafeMapName(const QString& mapName)
{
    QString safe;
    // A run of refused characters gives one underscore: "a (b)!" becomes "a_b_", and the trimming
    // below leaves "a_b".
    for (QChar c : mapName) {
        if (keptInFileName(c))
            safe += c;
        else if (!safe.endsWith(u'_'))
            safe += u'_';
    }
    // Leading dots would hide the file on some systems; trailing ones are dropped by others.
    auto edge = [](QChar c) { return c == u'_' || c == u'.'; };
    while (!safe.isEmpty() && edge(safe.front()))
        safe.remove(0, 1);
    safe.truncate(64);
    // Trimmed after the cut, which can itself leave a dot or underscore last; a name of only such
    // characters ends as "map".
    while (!safe.isEmpty() && edge(safe.back()))
        safe.chop(1);
    return safe.isEmpty() ? QStringLiteral("map") : safe;
}

QString logFileName(const QDateTime& start, const QString& mapName)
{
    // The time has dashes because Windows refuses colons in file names.
    return start.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss_")) + fileSafeMapName(mapName) +
           QStringLiteral(".csv");
}

QByteArray csvLine(const QStringList& fields)
{
    QByteArray line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += ',';
        const QByteArray field = fields[i].toUtf8();
        // Searching bytes is enough: in UTF-8 these four never occur inside a longer character.
        if (field.contains(',') || field.contains('"') || field.contains('\r') ||
            field.contains('\n')) {
            line += '"';
            line += QByteArray(field).replace("\"", "\"\"");
            line += '"';
        } else {
            line += field;
        }
    }
    return line + "\r\n";
}

QString logTime(const QDateTime& time)
{
    return time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
}

QString spreadsheetText(const QString& text)
{
    static const QString formulaStarts = QStringLiteral("=+-@\t\r");
    if (!text.isEmpty() && formulaStarts.contains(text.front()))
        return u'\'' + text;
    return text;
}

QString spreadsheetClock(const QString& clock)
{
    // Anchored, so "-1:30" stays a time while "-1:30+2" gets the apostrophe.
    static const QRegularExpression timeText(
        QRegularExpression::anchoredPattern(QStringLiteral("-?[0-9]+:[0-9]+")));
    return timeText.match(clock).hasMatch() ? clock : spreadsheetText(clock);
}

QByteArray logLine(const QDateTime& time, const QString& clock, const QString& row,
                   const QString& item, const QString& event)
{
    return csvLine({logTime(time), spreadsheetClock(clock), row, spreadsheetText(item), event});
}
