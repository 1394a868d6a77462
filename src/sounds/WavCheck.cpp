#include "sounds/WavCheck.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace
{
constexpr quint16 FormatPcm = 1;

quint16 u16(const char* p)
{
    return qFromLittleEndian<quint16>(p);
}
quint32 u32(const char* p)
{
    return qFromLittleEndian<quint32>(p);
}

// The format chunk's own problem, empty when its samples can be played.
QString formatProblem(const QByteArray& fmt)
{
    if (fmt.size() < 16)
        return QStringLiteral("its format chunk is cut short");
    const quint16 format = u16(fmt.constData());
    const quint16 channels = u16(fmt.constData() + 2);
    const quint32 rate = u32(fmt.constData() + 4);
    const quint16 bits = u16(fmt.constData() + 14);
    // Plain PCM only: Qt's decoder refuses floating-point samples and the extensible form.
    if (format != FormatPcm)
        return QStringLiteral("its sound is not plain PCM (it is compressed, in floating point "
                              "or in the extensible form)");
    if (bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return QStringLiteral("its samples have %1 bits, not 8, 16, 24 or 32").arg(bits);
    if (channels == 0 || rate == 0)
        return QStringLiteral("its format names no channels or no sample rate");
    return {};
}
} // namespace

QString wavProblem(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("there is no such file");
    if (!info.isFile())
        return QStringLiteral("it is not a file");
    if (info.size() > MaxCueFileBytes)
        return QStringLiteral("it is larger than %1 MiB")
            .arg(MaxCueFileBytes / (qint64(1024) * 1024));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("it cannot be read (%1)").arg(file.errorString());
    const QByteArray header = file.read(12);
    if (header.size() < 12 || !header.startsWith("RIFF") || header.mid(8, 4) != "WAVE")
        return QStringLiteral("it is not a WAV file");

    QByteArray fmt;
    bool hasFmt = false;
    qint64 soundBytes = -1;
    // Chunks follow one another, each with its name and size, padded to an even length; only
    // the format is read, the others are stepped over.
    for (qint64 at = 12; at + 8 <= file.size() && (!hasFmt || soundBytes < 0);) {
        if (!file.seek(at))
            break;
        const QByteArray head = file.read(8);
        if (head.size() < 8)
            break;
        const qint64 size = u32(head.constData() + 4);
        const qint64 available = qMin(size, file.size() - at - 8);
        if (head.startsWith("fmt ")) {
            fmt = file.read(qMin<qint64>(available, 64));
            hasFmt = true;
        } else if (head.startsWith("data"))
            soundBytes = available;
        at += 8 + size + (size & 1);
    }
    if (!hasFmt)
        return QStringLiteral("it has no format chunk");
    if (QString problem = formatProblem(fmt); !problem.isEmpty())
        return problem;
    if (soundBytes <= 0)
        return QStringLiteral("it holds no sound");
    return {};
}
