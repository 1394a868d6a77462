#include "ini/IniProfile.h"

#include "platform/DiskSync.h"
#include "platform/RegularFile.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QLatin1String>
#include <QSaveFile>
#include <QStringDecoder>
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
constexpr qint64 MaxFileSize = qint64(16) * 1024 * 1024;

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
    QByteArrayView name;       // section or key name, blanks removed
    qsizetype afterEquals = 0; // where the key's text after its "=" starts
    qsizetype valueBegin = 0;  // the key's value, blanks removed
    qsizetype valueEnd = 0;
    qsizetype textEnd = 0; // end of the line's text, before its CR LF or LF
};

// Editors on other systems may start a file with the UTF-8 byte-order mark; it belongs to
// no line, so the first section is still found, and a rewrite keeps it where it is.
const QByteArrayView Utf8Bom("\xEF\xBB\xBF", 3);

qsizetype bomLength(const QByteArray& data)
{
    return QByteArrayView(data).startsWith(Utf8Bom) ? Utf8Bom.size() : 0;
}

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
    qsizetype b = line.begin == 0 ? bomLength(data) : line.begin;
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
    parsed.afterEquals = vb;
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
// it); a folder, a device, an unreadable or oversized file is left alone, and why is kept.
// Only a regular file is read, opened without waiting and checked again once open, as map
// files are: a pipe put in the file's place after the first look never blocks the program.
Load loadFile(const QString& path, QByteArray& data, QString& why)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Load::Missing;
    const QString notAFile = QStringLiteral("it is not a file");
    if (!info.isFile()) {
        why = notAFile;
        return Load::Unusable;
    }
    // The program's own defaults live among its resources.
    FileContent content =
        info.isNativePath() ? readRegularFile(path, MaxFileSize) : readResourceFile(path);
    switch (content.outcome) {
    case FileContent::Outcome::Read:
        data = std::move(content.data);
        return Load::Loaded;
    case FileContent::Outcome::NotRegular:
        why = notAFile;
        break;
    case FileContent::Outcome::TooLarge:
        why = QStringLiteral("it is far too large for a settings file");
        break;
    case FileContent::Outcome::Failed:
        why = content.failure.isEmpty() ? QStringLiteral("it cannot be read") : content.failure;
        break;
    }
    return Load::Unusable;
}

// Names and values that would not read back as written are refused instead of being
// written in a mangled form.
bool canWrite(QStringView section, QStringView key, QStringView value)
{
    if (section.isEmpty() || key.isEmpty())
        return false;
    if (!isStorableText(section) || !isStorableText(key) || !isStorableText(value))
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

QString reasonOf(const QFileDevice& file, const char* fallback)
{
    const QString reason = file.errorString();
    return reason.isEmpty() || file.error() == QFileDevice::NoError ? QString::fromLatin1(fallback)
                                                                    : reason;
}

// The additions' reading of a value: UTF-8 where its bytes are valid UTF-8, 8-bit otherwise.
// Decoded whole and then cut, so the cut never splits a character's bytes.
QString additionsText(QByteArrayView bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    text.truncate(MaxValueLength);
    return text;
}

} // namespace

bool isStorableText(QStringView text)
{
    for (const QChar c : text)
        if (c.unicode() > 0xFF || c == u'\n' || c == u'\r')
            return false;
    return true;
}

bool saveFileAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    auto fail = [&](const QString& reason) {
        if (error)
            *error = reason;
        return false;
    };
    // QSaveFile would take an empty name for a file of the current folder.
    if (path.isEmpty())
        return fail(QStringLiteral("there is no folder for the file"));
    // QSaveFile writes a temporary file beside the target and renames it over the target only
    // in commit(), so the old file stays whole until the new one is. Unbuffered, so a failed
    // write (a full disk) shows here rather than in a flush that commit() would not report.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return fail(reasonOf(file, "the file could not be created"));
    qsizetype written = 0;
    while (written < bytes.size()) {
        const qint64 n = file.write(bytes.constData() + written, bytes.size() - written);
        if (n <= 0) {
            const QString reason = reasonOf(file, "the disk is full");
            file.cancelWriting();
            return fail(reason);
        }
        written += n;
    }
    if (!file.flush()) {
        const QString reason = reasonOf(file, "the disk is full");
        file.cancelWriting();
        return fail(reason);
    }
    if (QString reason; !platform::syncToDisk(file.handle(), &reason)) {
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(reasonOf(file, "the file could not be replaced"));
    platform::syncFolderOf(path);
    return true;
}

ProfileFile::ProfileFile(const QString& path) : path_(path)
{
    const Load load = loadFile(path, data_, errorString_);
    missing_ = load == Load::Missing;
    usable_ = load != Load::Unusable;
    // A read-only settings file stays as it is, even where the folder would allow replacing it.
    readOnly_ = load == Load::Loaded && !QFileInfo(path).isWritable();
    if (readOnly_)
        errorString_ = QStringLiteral("the file is read-only");
}

void ProfileFile::forEachKey(const QString& section,
                             const std::function<bool(QByteArrayView, QByteArrayView)>& visit) const
{
    const QStringView wantedSection = trimBlanks(section);
    if (wantedSection.isEmpty())
        return;
    bool inSection = false;
    forEachLine(data_, [&](const Line& line) {
        const ParsedLine parsed = parseLine(data_, line);
        if (parsed.kind == LineKind::Section)
            inSection = sameName(parsed.name, wantedSection);
        else if (parsed.kind == LineKind::Key && inSection)
            return visit(parsed.name, QByteArrayView(data_).sliced(
                                          parsed.valueBegin, parsed.valueEnd - parsed.valueBegin));
        return true;
    });
}

std::optional<QByteArrayView> ProfileFile::rawValue(const QString& section,
                                                    const QString& key) const
{
    const QStringView wantedKey = trimBlanks(key);
    if (wantedKey.isEmpty())
        return std::nullopt;
    // The first matching key wins.
    std::optional<QByteArrayView> value;
    forEachKey(section, [&](QByteArrayView name, QByteArrayView bytes) {
        if (!sameName(name, wantedKey))
            return true;
        value = bytes;
        return false;
    });
    return value;
}

QString ProfileFile::value(const QString& section, const QString& key) const
{
    const std::optional<QByteArrayView> bytes = rawValue(section, key);
    if (!bytes)
        return {};
    return QString::fromLatin1(bytes->first(std::min(bytes->size(), MaxValueLength)));
}

QString ProfileFile::textValue(const QString& section, const QString& key) const
{
    const std::optional<QByteArrayView> bytes = rawValue(section, key);
    return bytes ? additionsText(*bytes) : QString();
}

std::vector<std::pair<QString, QString>> ProfileFile::entries(const QString& section) const
{
    std::vector<std::pair<QString, QString>> found;
    forEachKey(section, [&](QByteArrayView name, QByteArrayView bytes) {
        found.emplace_back(additionsText(name), additionsText(bytes));
        return true;
    });
    return found;
}

bool ProfileFile::setValue(const QString& section, const QString& key, const QString& value)
{
    if (!canWrite(trimBlanks(section), trimBlanks(key), value))
        return false;
    return setBytes(section, key, value.toLatin1());
}

bool ProfileFile::setTextValue(const QString& section, const QString& key, const QString& value)
{
    if (!canWrite(trimBlanks(section), trimBlanks(key), QStringView()) || value.contains(u'\n') ||
        value.contains(u'\r'))
        return false;
    return setBytes(section, key, value.toUtf8());
}

bool ProfileFile::hasSection(const QString& section) const
{
    const QStringView wanted = trimBlanks(section);
    bool found = false;
    forEachLine(data_, [&](const Line& line) {
        const ParsedLine parsed = parseLine(data_, line);
        found = parsed.kind == LineKind::Section && sameName(parsed.name, wanted);
        return !found;
    });
    return found;
}

bool ProfileFile::addSection(const QString& section)
{
    const QStringView wanted = trimBlanks(section);
    if (!canWrite(wanted, u"key", QStringView()) || !usable_ || readOnly_)
        return false;
    if (hasSection(section))
        return true;
    const QByteArray eol = lineEndOf(data_);
    // A last line without its end is ended first, as a new key's line is.
    if (data_.size() > bomLength(data_) && !data_.endsWith('\n'))
        data_ += data_.endsWith('\r') ? QByteArrayLiteral("\n") : eol;
    data_ += '[' + wanted.toLatin1() + ']' + eol;
    changed_ = true;
    return true;
}

bool ProfileFile::renameSection(const QString& from, const QString& to)
{
    const QStringView wantedFrom = trimBlanks(from);
    const QStringView wantedTo = trimBlanks(to);
    if (!canWrite(wantedTo, u"key", QStringView()) || !usable_ || readOnly_)
        return false;
    // Each header's name is replaced where it stands; the blanks and comments around it stay.
    QByteArray out;
    qsizetype copied = 0;
    forEachLine(data_, [&](const Line& line) {
        const ParsedLine parsed = parseLine(data_, line);
        if (parsed.kind == LineKind::Section && sameName(parsed.name, wantedFrom)) {
            const qsizetype at = parsed.name.data() - data_.constData();
            out.append(QByteArrayView(data_).sliced(copied, at - copied));
            out.append(wantedTo.toLatin1());
            copied = at + parsed.name.size();
        }
        return true;
    });
    if (copied == 0)
        return true;
    out.append(QByteArrayView(data_).sliced(copied));
    data_ = std::move(out);
    changed_ = true;
    return true;
}

bool ProfileFile::setBytes(const QString& section, const QString& key, const QByteArray& bytes)
{
    const QStringView wantedSection = trimBlanks(section);
    const QStringView wantedKey = trimBlanks(key);
    if (!usable_ || readOnly_)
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

    QByteArray out;
    if (existing) {
        out.reserve(data_.size() + bytes.size());
        // Everything after the "=" is the value: blanks written by hand around the old one
        // go with it, and the key keeps its spelling and place.
        out.append(QByteArrayView(data_).first(existing->afterEquals));
        out.append(bytes);
        out.append(QByteArrayView(data_).sliced(existing->textEnd));
    } else {
        const QByteArray eol = lineEndOf(data_);
        QByteArray added;
        // A last line without its LF is ended first. One that stops at a lone CR only needs
        // the LF: a whole line end after it would make that CR part of its value.
        if (insertAt == data_.size() && data_.size() > bomLength(data_) && !data_.endsWith('\n'))
            added += data_.endsWith('\r') ? QByteArrayLiteral("\n") : eol;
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
    if (!saveFileAtomically(path_, data_, &errorString_))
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
