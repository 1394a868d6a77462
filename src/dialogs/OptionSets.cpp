#include "dialogs/OptionSets.h"

#include "platform/SettingsLocation.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace optionsets
{

namespace
{
const QString Extension = QStringLiteral(".set");
}

QString folder()
{
    return platform::settingsFolder();
}

QString fileNameOf(const QString& setName)
{
    return setName + Extension;
}

QString filePathOf(const QString& folder, const QString& setName)
{
    return QDir(folder).filePath(fileNameOf(setName));
}

QStringList setNames(const QString& folder)
{
    // Without QDir::CaseSensitive the pattern matches any letter case, as the desktop's
    // folder listing does.
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("*") + Extension}, QDir::Files, QDir::NoSort);
    QStringList names;
    names.reserve(files.size());
    for (QString file : files)
        names.append(file.remove(Extension, Qt::CaseSensitive));
    std::sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return names;
}

bool exists(const QString& folder, const QString& setName)
{
    return QFileInfo::exists(filePathOf(folder, setName));
}

QString remove(const QString& folder, const QString& setName)
{
    QFile file(filePathOf(folder, setName));
    if (!file.exists())
        return QStringLiteral("there is no such file");
    if (file.remove())
        return QString();
    return file.errorString().isEmpty() ? QStringLiteral("the file could not be removed")
                                        : file.errorString();
}

} // namespace optionsets
