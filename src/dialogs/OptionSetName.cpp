#include "dialogs/OptionSetName.h"

#include <QByteArray>
#include <QStringList>

namespace
{

bool isControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F;
}

// Names the Windows desktop reserves for devices, with or without an extension; a set file
// must stay usable when the program's folder is copied there.
bool isDeviceName(const QString& name)
{
    static const QStringList devices = {
        QStringLiteral("CON"),  QStringLiteral("PRN"),  QStringLiteral("AUX"),
        QStringLiteral("NUL"),  QStringLiteral("COM1"), QStringLiteral("COM2"),
        QStringLiteral("COM3"), QStringLiteral("COM4"), QStringLiteral("COM5"),
        QStringLiteral("COM6"), QStringLiteral("COM7"), QStringLiteral("COM8"),
        QStringLiteral("COM9"), QStringLiteral("LPT1"), QStringLiteral("LPT2"),
        QStringLiteral("LPT3"), QStringLiteral("LPT4"), QStringLiteral("LPT5"),
        QStringLiteral("LPT6"), QStringLiteral("LPT7"), QStringLiteral("LPT8"),
        QStringLiteral("LPT9")};
    const QString stem = name.section(QLatin1Char('.'), 0, 0).trimmed();
    return devices.contains(stem, Qt::CaseInsensitive);
}

QString refusal(const QString& name, const QString& why)
{
    // A name with control characters is not repeated: they would garble the message.
    bool printable = true;
    for (QChar c : name)
        printable = printable && !isControl(c);
    const QString subject =
        printable ? QStringLiteral("\"%1\"").arg(name) : QStringLiteral("This name");
    return QStringLiteral("%1 cannot be used as the name of an option set: %2.\n\n"
                          "Nothing was saved. Please choose another name.")
        .arg(subject, why);
}

} // namespace

std::optional<QString> optionSetNameRefusal(const QString& name)
{
    if (name.isEmpty())
        return refusal(name, QStringLiteral("it is empty"));
    for (QChar c : name)
        if (isControl(c))
            return refusal(name, QStringLiteral("it contains a control character"));
    // Folder separators and ".." would put the file outside the program's folder.
    if (name.contains(QLatin1Char('/')))
        return refusal(name, QStringLiteral("it contains \"/\", which separates folders"));
    if (name.contains(QLatin1Char('\\')))
        return refusal(name, QStringLiteral("it contains \"\\\", which separates folders"));
    if (name.contains(QStringLiteral("..")))
        return refusal(name, QStringLiteral("it contains \"..\", which names a parent folder"));
    // Wildcards would make the test for an existing set match other files.
    if (name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?')))
        return refusal(name, QStringLiteral("it contains the wildcard \"*\" or \"?\""));
    for (const QChar c : QLatin1String("<>:\"|"))
        if (name.contains(c))
            return refusal(name, QStringLiteral("it contains \"%1\", which a file name cannot "
                                                "hold on every desktop")
                                     .arg(c));
    // A leading point makes a hidden file, which the list of sets never shows.
    if (name.startsWith(QLatin1Char('.')))
        return refusal(name, QStringLiteral("a name that begins with \".\" makes a hidden file"));
    if (isDeviceName(name))
        return refusal(name, QStringLiteral("the desktop reserves it for a device"));
    // Most file systems hold at most 255 bytes in one file name, ".set" included.
    if ((name + QStringLiteral(".set")).toUtf8().size() > 255)
        return refusal(name, QStringLiteral("it is too long for a file name"));
    return std::nullopt;
}
