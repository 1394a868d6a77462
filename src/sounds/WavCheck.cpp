#include "sounds/WavCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace
{
constexpr quint16 FormatPcm = 1;
// What a cut-short file and one written to a pipe have in common: a writer that cannot seek
// back leaves a length in the header that the bytes never reach.
const char* const CutShortHint = "(the file is cut short, or was written to a pipe)";

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}
QByteArray le16(quint16 v)
{
    QByteArray bytes(2, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}
QByteArray le32(quint32 v)
{
    QByteArray bytes(4, '\0');
    qToLittleEndian(v, bytes.data());
    return bytes;
}

struct Format {
    quint16 channels = 0;
    quint32 rate = 0;
    quint16 bits = 0;
    qint64 frameBytes() const { return qint64(channels) * (bits / 8); }
};

// Where a file's sound lies, or why it cannot be a cue.
struct Layout {
    QString problem;
    Format format;
    qint64 soundAt = 0;
    qint64 soundBytes = 0; // whole sample frames
};

// The format chunk's own problem, empty when its samples can be played.
QString formatProblem(const QByteArray& fmt, Format* format)
{
    if (fmt.size() < 16)
        return QStringLiteral("its format chunk is cut short");
    const quint16 kind = u16(fmt.constData());
    format->channels = u16(fmt.constData() + 2);
    format->rate = u32(fmt.constData() + 4);
    format->bits = u16(fmt.constData() + 14);
    // Plain PCM only: Qt's decoder refuses floating-point samples and the extensible form.
    if (kind != FormatPcm)
        return QStringLiteral("its sound is not plain PCM (it is compressed, in floating point "
                              "or in the extensible form)");
    if (format->bits != 8 && format->bits != 16 && format->bits != 24 && format->bits != 32)
        return QStringLiteral("its samples have %1 bits, not 8, 16, 24 or 32").arg(format->bits);
    if (format->channels == 0 || format->rate == 0)
        return QStringLiteral("its format names no channels or no sample rate");
    return {};
}

// A chunk as the coach's message names it.
QString chunkName(const QByteArray& id, qint64 at)
{
    if (id == "data")
        return QStringLiteral("sound chunk");
    if (id == "fmt ")
        return QStringLiteral("format chunk");
    for (char c : id)
        if (c < 0x20 || c > 0x7E)
            return QStringLiteral("chunk at byte %1").arg(at);
    return QStringLiteral("\"%1\" chunk").arg(QString::fromLatin1(id));
}

QString cutShort(const QString& what, qint64 claimed, qint64 held)
{
    return QStringLiteral("its %1 claims %2 bytes but the file holds only %3 %4")
        .arg(what)
        .arg(claimed)
        .arg(held)
        .arg(QLatin1String(CutShortHint));
}

Layout readLayout(QFile& file)
{
    Layout layout;
    const qint64 fileSize = file.size();
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE") {
        layout.problem = QStringLiteral("it is not a WAV file");
        return layout;
    }

    QByteArray fmt;
    bool hasFmt = false;
    bool hasSound = false;
    // Chunks follow one another, each with its name and size, padded to an even length; only
    // the format is read, the others are stepped over. A chunk that claims more than the file
    // holds is where the file was cut: what lies past the end was never written.
    for (qint64 at = 12; at + 8 <= fileSize && !(hasFmt && hasSound);) {
        if (!file.seek(at))
            break;
        const QByteArray head = file.read(8);
        if (head.size() < 8)
            break;
        const QByteArray id = head.left(4);
        const qint64 size = u32(head.constData() + 4);
        const qint64 held = fileSize - at - 8;
        if (size > held) {
            layout.problem = cutShort(chunkName(id, at), size, held);
            return layout;
        }
        if (id == "fmt " && !hasFmt) {
            fmt = file.read(qMin<qint64>(size, 64));
            hasFmt = true;
        } else if (id == "data" && !hasSound) {
            layout.soundAt = at + 8;
            layout.soundBytes = size;
            hasSound = true;
        }
        at += 8 + size + (size & 1);
    }
    // The header's length covers every chunk; one that the file does not reach is cut short
    // past its sound, in chunks the walk above did not need. An odd length is short of the
    // last chunk's padding byte alone, which some writers leave out: that loses no sound.
    const qint64 claimed = qint64(u32(header.constData() + 4)) + 8;
    if (claimed > fileSize + (fileSize & 1)) {
        layout.problem = cutShort(QStringLiteral("header"), claimed, fileSize);
        return layout;
    }
    if (!hasFmt) {
        layout.problem = QStringLiteral("it has no format chunk");
        return layout;
    }
    if (QString problem = formatProblem(fmt, &layout.format); !problem.isEmpty()) {
        layout.problem = problem;
        return layout;
    }
    // A frame cut at its end is no sound.
    layout.soundBytes -= layout.soundBytes % layout.format.frameBytes();
    if (layout.soundBytes <= 0)
        layout.problem = QStringLiteral("it holds no sound");
    return layout;
}

// The file's layout, or why it cannot be a cue; the file is left open for its sound.
Layout checkedLayout(const QString& path, QFile& file)
{
    Layout layout;
    const QFileInfo info(path);
    if (!info.exists())
        layout.problem = QStringLiteral("there is no such file");
    else if (!info.isFile())
        layout.problem = QStringLiteral("it is not a file");
    else if (!file.open(QIODevice::ReadOnly))
        layout.problem = QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    else if (file.size() > MaxCueFileBytes)
        // Its size, not its bytes: nothing of a larger file is read.
        layout.problem =
            QStringLiteral("it is larger than %1 MiB").arg(MaxCueFileBytes / (qint64(1024) * 1024));
    else
        layout = readLayout(file);
    return layout;
}
} // namespace

QString wavProblem(const QString& path)
{
    QFile file(path);
    return checkedLayout(path, file).problem;
}

QByteArray plainWav(const QString& path, QString* problem)
{
    QFile file(path);
    const Layout layout = checkedLayout(path, file);
    QByteArray sound;
    if (layout.problem.isEmpty() && file.seek(layout.soundAt))
        sound = file.read(layout.soundBytes);
    if (!layout.problem.isEmpty() || sound.size() != layout.soundBytes) {
        if (problem)
            *problem = !layout.problem.isEmpty()
                           ? layout.problem
                           : QStringLiteral("it cannot be read (%1)").arg(file.errorString());
        return {};
    }
    const Format& f = layout.format;
    const quint32 frameBytes = quint32(f.frameBytes());
    const quint32 soundBytes = quint32(sound.size());
    const quint32 pad = soundBytes & 1;
    QByteArray wav;
    wav.reserve(44 + sound.size() + pad);
    wav += "RIFF" + le32(36 + soundBytes + pad) + "WAVE";
    wav += "fmt " + le32(16) + le16(FormatPcm) + le16(f.channels) + le32(f.rate) +
           le32(f.rate * frameBytes) + le16(quint16(frameBytes)) + le16(f.bits);
    wav += "data" + le32(soundBytes) + sound;
    if (pad)
        wav += '\0';
    return wav;
}
