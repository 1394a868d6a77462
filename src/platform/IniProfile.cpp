#include "platform/IniProfile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QLatin1String>
#include <QSaveFile>
#include <algorithm>
#include <cstring>
#include <optional>

namespace platform
{

namespace
{

// The window's code read values into a buffer of 255 characters, one of them the final zero.
constexpr qsizetype MaxValueLength = 254;

// A settings file is a few hundred bytes. A file this large is not one of ours: it is left
// alone rather than read whole into memory.
constexpr qint64 MaxFileSize = 16 * 1024 * 1024;

bool isBlank(char c)
{
    return c == ' ' || c == '\t';
}
bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Blanks off both ends of a line of bytes or of a name, as a view into it.
template <class View> View trimmedView(View s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

QByteArrayView trimBlanks(QByteArrayView s)
{
    return trimmedView(s);
}

QStringView trimBlanks(QStringView s)
{
    return trimmedView(s);
}

// One line of the file as offsets: [begin, end) is its text without the LF, next is where the
// following line starts.
struct Line {
    qsizetype begin = 0;
    qsizetype end = 0;
    qsizetype next = 0;
};

enum class LineKind { Other, Section, Key };

struct ParsedLine {
    LineKind kind = LineKind::Other;
    QByteArrayView name;      // section or key name, blanks removed
    qsizetype valueBegin = 0; // the key's value, blanks removed
    qsizetype valueEnd = 0;
    qsizetype textEnd = 0; // end of the line's text, before its CR LF or LF
};

// Calls visit(line) for each line until it returns false. Lines end at LF only, so a file
// of any content is split in one pass.
template <typename Visit> void forEachLine(const QByteArray& data, Visit&& visit)
{
    const char* base = data.constData();
    const qsizetype size = data.size();
    qsizetype begin = 0;
    while (begin < size) {
        const void* lf = std::memchr(base + begin, '\n', static_cast<size_t>(size - begin));
        const qsizetype end = lf ? static_cast<const char*>(lf) - base : size;
        const Line line{begin, end, lf ? end + 1 : size};
        if (!visit(line))
            return;
        begin = line.next;
    }
}

ParsedLine parseLine(const QByteArray& data, const Line& line)
{
    const char* d = data.constData();
    qsizetype b = line.begin;
    qsizetype e = line.end;
    if (e > b && d[e - 1] == '\r')
        --e;
    ParsedLine parsed;
    parsed.textEnd = e;
    while (b < e && isBlank(d[b]))
        ++b;
    if (b == e || d[b] == ';')
        return parsed;
    if (d[b] == '[') {
        // A "[" without its "]" opens nothing; the line is kept as it is and otherwise ignored.
        const void* close = std::memchr(d + b + 1, ']', static_cast<size_t>(e - b - 1));
        if (close) {
            parsed.kind = LineKind::Section;
            parsed.name =
                trimBlanks(QByteArrayView(d + b + 1, static_cast<const char*>(close) - d - b - 1));
        }
        return parsed;
    }
    const void* eq = std::memchr(d + b, '=', static_cast<size_t>(e - b));
    if (!eq)
        return parsed;
    const qsizetype eqPos = static_cast<const char*>(eq) - d;
    parsed.name = trimBlanks(QByteArrayView(d + b, eqPos - b));
    if (parsed.name.isEmpty())
        return parsed;
    qsizetype vb = eqPos + 1;
    qsizetype ve = e;
    while (vb < ve && isBlank(d[vb]))
        ++vb;
    while (ve > vb && isBlank(d[ve - 1]))
        --ve;
    parsed.kind = LineKind::Key;
    parsed.valueBegin = vb;
    parsed.valueEnd = ve;
    return parsed;
}

bool sameName(QByteArrayView inFile, QStringView wanted)
{
    // Case folding keeps the length, so most lines are ruled out without comparing.
    if (inFile.size() != wanted.size())
        return false;
    return wanted.compare(QLatin1String(inFile.data(), inFile.size()), Qt::CaseInsensitive) == 0;
}

enum class Load { Missing, Loaded, Unusable };

// Reads the whole file. A missing file is not an error (it reads as empty and a write creates
// it); a folder, a device, an unreadable or oversized file is left alone.
Load loadFile(const QString& path, QByteArray& data)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Load::Missing;
    if (!info.isFile())
        return Load::Unusable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Load::Unusable;
    if (file.size() > MaxFileSize)
        return Load::Unusable;
    data = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Load::Unusable;
    return Load::Loaded;
}

bool isLatin1(QStringView s)
{
    for (const QChar c : s)
        if (c.unicode() > 0xFF)
            return false;
    return true;
}

bool hasLineBreak(QStringView s)
{
    return s.contains(u'\n') || s.contains(u'\r');
}

// Names and values that would not read back as written are refused instead of being
// written in a mangled form.
bool canWrite(QStringView section, QStringView key, QStringView value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (!isLatin1(section) || !isLatin1(key) || !isLatin1(value))
        return false;
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return false;
    if (section.contains(u']') || key.contains(u'='))
        return false;
    return key.front() != u'[' && key.front() != u';';
}

// New lines follow the file's own line ends; a new file gets CR LF.
QByteArray lineEndOf(const QByteArray& data)
{
    const qsizetype lf = data.indexOf('\n');
    if (lf < 0 || (lf > 0 && data[lf - 1] == '\r'))
        return QByteArrayLiteral("\r\n");
    return QByteArrayLiteral("\n");
}

} // namespace

bool saveFileAtomically(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

ProfileFile::ProfileFile(const QString& path) : path_(path)
{
    const Load load = loadFile(path, data_);
    usable_ = load != Load::Unusable;
    // A read-only settings file stays as it is, even where the folder would allow replacing it.
    readOnly_ = load == Load::Loaded && !QFileInfo(path).isWritable();
}

QString ProfileFile::value(const QString& section, const QString& key) const
{
    const QStringView wantedSection = trimBlanks(section);
    const QStringView wantedKey = trimBlanks(key);
    if (wantedSection.isEmpty() || wantedKey.isEmpty())
        return {};

    // A section that appears twice is read as one: the first matching key wins.
    QString value;
    bool inSection = false;
    forEachLine(data_, [&](const Line& line) {
        const ParsedLine parsed = parseLine(data_, line);
        if (parsed.kind == LineKind::Section) {
            inSection = sameName(parsed.name, wantedSection);
        } else if (parsed.kind == LineKind::Key && inSection && sameName(parsed.name, wantedKey)) {
            const qsizetype length = std::min(parsed.valueEnd - parsed.valueBegin, MaxValueLength);
            value = QString::fromLatin1(data_.constData() + parsed.valueBegin, length);
            return false;
        }
        return true;
    });
    return value;
}

QStringList ProfileFile::keys(const QString& section) const
{
    const QStringView wantedSection = trimBlanks(section);
    QStringList names;
    if (wantedSection.isEmpty())
        return names;
    bool inSection = false;
    forEachLine(data_, [&](const Line& line) {
        const ParsedLine parsed = parseLine(data_, line);
        if (parsed.kind == LineKind::Section) {
            inSection = sameName(parsed.name, wantedSection);
        } else if (parsed.kind == LineKind::Key && inSection) {
            const QString name = QString::fromLatin1(parsed.name.data(), parsed.name.size());
            if (!names.contains(name, Qt::CaseInsensitive))
                names.append(name);
        }
        return true;
    });
    return names;
}

bool ProfileFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const QStringView wantedSection = trimBlanks(section);
    const QStringView wantedKey = trimBlanks(key);
    if (!canWrite(wantedSection, wantedKey, value) || !usable_ || readOnly_)
        return false;

    bool inSection = false;
    bool sectionSeen = false;
    bool inFirstBlock = false;
    qsizetype insertAt = data_.size();
    std::optional<ParsedLine> existing;
    forEachLine(data_, [&](const Line& line) {
        const ParsedLine parsed = parseLine(data_, line);
        if (parsed.kind == LineKind::Section) {
            inSection = sameName(parsed.name, wantedSection);
            inFirstBlock = inSection && !sectionSeen;
            if (inFirstBlock) {
                sectionSeen = true;
                insertAt = line.next;
            }
        } else if (parsed.kind == LineKind::Key && inSection) {
            if (sameName(parsed.name, wantedKey)) {
                existing = parsed;
                return false;
            }
            if (inFirstBlock)
                insertAt = line.next;
        }
        return true;
    });

    const QByteArray bytes = value.toLatin1();
    QByteArray out;
    if (existing) {
        out.reserve(data_.size() + bytes.size());
        out.append(QByteArrayView(data_).first(existing->valueBegin));
        out.append(bytes);
        out.append(QByteArrayView(data_).sliced(existing->textEnd));
    } else {
        const QByteArray eol = lineEndOf(data_);
        QByteArray added;
        if (insertAt == data_.size() && !data_.isEmpty() && !data_.endsWith('\n'))
            added += eol;
        if (!sectionSeen)
            added += '[' + wantedSection.toLatin1() + ']' + eol;
        added += wantedKey.toLatin1() + '=' + bytes + eol;
        out.reserve(data_.size() + added.size());
        out.append(QByteArrayView(data_).first(insertAt));
        out.append(added);
        out.append(QByteArrayView(data_).sliced(insertAt));
    }
    data_ = std::move(out);
    changed_ = true;
    return true;
}

bool ProfileFile::save()
{
    if (!changed_)
        return true;
    if (!saveFileAtomically(path_, data_))
        return false;
    changed_ = false;
    return true;
}

QString readProfileString(const QString& path, const QString& section, const QString& key)
{
    return ProfileFile(path).value(section, key);
}

bool writeProfileString(const QString& path, const QString& section, const QString& key,
                        const QString& value)
{
    ProfileFile file(path);
    return file.setValue(section, key, value) && file.save();
}

} // namespace platform
