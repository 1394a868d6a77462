/*
 * Parses one log line in steps: the time, the event word up to its colon, then the fields that
 * this word calls for. A line without a valid time gives no result; one with an unknown or
 * malformed event still returns its time, with the kind left at its default. The helpers work on
 * views into the caller's bytes, and just the text fields kept in the result are copied.
 */
#include "serverlog/ServerLogLine.h"

#include <QStringDecoder>

namespace
{

// Player names and map names are UTF-8 on newer servers, 8-bit on old ones.
QString decoded(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Storing the result in a QString runs the decoder; hasError() would have nothing to tell
    // before that. One bad sequence turns the whole text over to Latin-1, which accepts every
    // byte.
    QString text = utf8(bytes);
    if (utf8.hasError())
        return QString::fromLatin1(bytes);
    return text;
}

// The game's colour codes: a caret and the character after it.
QString withoutColours(const QString& name)
{
    QString plain;
    plain.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        // A caret at the very end has no character after it and is kept: "^1Ann^" becomes "Ann^".
        if (name[i] == u'^' && i + 1 < name.size()) {
            ++i;
            continue;
        }
        plain += name[i];
    }
    return plain;
}

// A run of at most max digits at pos, read into value; the position after them, or -1.
qsizetype digits(QByteArrayView s, qsizetype pos, qsizetype min, qsizetype max, int& value)
{
    value = 0;
    qsizetype n = 0;
    // A run longer than max is not refused here: the position returned is then at a digit, and the
    // caller's test for the next character fails.
    while (pos + n < s.size() && n < max && s[pos + n] >= '0' && s[pos + n] <= '9') {
        value = value * 10 + (s[pos + n] - '0');
        ++n;
    }
    return n >= min ? pos + n : -1;
}

// The time at the start of the line and the position of the event after its blank; -1 when
// the line has none.
qsizetype readTime(QByteArrayView s, int& seconds)
{
    qsizetype pos = 0;
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
    int first = 0;
    pos = digits(s, pos, 1, 6, first);
    if (pos < 0 || pos >= s.size() || s[pos] != ':')
        return -1;
    int second = 0;
    pos = digits(s, pos + 1, 2, 2, second);
    if (pos < 0 || second > 59)
        return -1;
    // Taken as minutes and seconds until a third group shows otherwise: "12:05" is 725, while
    // "1:02:03" is (1 * 60 + 2) * 60 + 3 = 3723.
    seconds = first * 60 + second;
    if (pos < s.size() && s[pos] == ':') {
        // Hours, minutes and seconds.
        int third = 0;
        pos = digits(s, pos + 1, 2, 2, third);
        if (pos < 0 || third > 59)
            return -1;
        seconds = (first * 60 + second) * 60 + third;
    }
    if (pos >= s.size() || s[pos] != ' ')
        return -1;
    return pos + 1;
}

// The value of a key in "\key\value\key\value..."; empty when the key is not there.
QByteArrayView infoValue(QByteArrayView info, QByteArrayView key)
{
    if (info.startsWith('\\'))
        info = info.sliced(1);
    qsizetype pos = 0;
    // Steps by whole pairs, so a value that looks like the key is not taken for it. In
    // "n\Ann\t\1", looking for "t" skips the pair that ends at 5, starts again at 6 and returns
    // "1". Of duplicate keys the first counts.
    while (pos <= info.size()) {
        qsizetype keyEnd = info.indexOf('\\', pos);
        if (keyEnd < 0)
            return {};
        qsizetype valueEnd = info.indexOf('\\', keyEnd + 1);
        if (valueEnd < 0)
            valueEnd = info.size();
        if (info.sliced(pos, keyEnd - pos) == key)
            return info.sliced(keyEnd + 1, valueEnd - keyEnd - 1);
        pos = valueEnd + 1;
    }
    return {};
}

bool readClient(QByteArrayView& rest, int& client)
{
    // On success rest is moved past the number and its blanks; on failure it stays as it was,
    // though client may have been overwritten.
    qsizetype pos = digits(rest, 0, 1, 4, client);
    if (pos < 0 || (pos < rest.size() && rest[pos] != ' '))
        return false;
    rest = rest.sliced(pos).trimmed();
    return true;
}

} // namespace

std::optional<ServerLogLine> parseServerLogLine(QByteArrayView line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    ServerLogLine parsed;
    const qsizetype start = readTime(line, parsed.seconds);
    if (start < 0)
        return std::nullopt;
    const QByteArrayView event = line.sliced(start);
    const qsizetype colon = event.indexOf(':');
    const QByteArrayView word = colon < 0 ? event.trimmed() : event.first(colon);
    QByteArrayView rest = colon < 0 ? QByteArrayView() : event.sliced(colon + 1).trimmed();

    // No colon test is needed here or for ClientUserinfoChanged: without a colon rest is empty,
    // and readClient() fails.
    if (word == "Item") {
        if (readClient(rest, parsed.client) && !rest.isEmpty() && !rest.contains(' ')) {
            parsed.kind = ServerLogLine::Kind::Item;
            parsed.classname = QString::fromLatin1(rest);
        }
    } else if (word == "InitGame" && colon >= 0) {
        parsed.kind = ServerLogLine::Kind::InitGame;
        // In lower case, so that ServerLog's comparison with the previous map does not depend on
        // spelling.
        parsed.mapname = decoded(infoValue(rest, "mapname")).toLower();
        // A missing or non-numeric limit becomes 0.
        parsed.timelimit = infoValue(rest, "timelimit").toByteArray().toInt();
        parsed.timestamp = QString::fromLatin1(infoValue(rest, "g_timestamp"));
    } else if (word == "ShutdownGame" && colon >= 0) {
        parsed.kind = ServerLogLine::Kind::ShutdownGame;
    } else if (word == "Warmup" && colon >= 0) {
        parsed.kind = ServerLogLine::Kind::Warmup;
    } else if (word == "Exit" && colon >= 0) {
        parsed.kind = ServerLogLine::Kind::Exit;
        parsed.reason = decoded(rest);
    } else if (word == "ClientUserinfoChanged") {
        if (readClient(rest, parsed.client) && !rest.isEmpty()) {
            parsed.kind = ServerLogLine::Kind::PlayerInfo;
            parsed.name = withoutColours(decoded(infoValue(rest, "n")));
            parsed.team = decoded(infoValue(rest, "t"));
        }
    }
    // Returned for other events too, because ServerLog sets its clock by the time of any line.
    return parsed;
}
