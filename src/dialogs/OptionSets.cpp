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

QStringList setFileNames(const QString& folder)
{
    // No settings folder, no sets (QDir would list the current folder).
    if (folder.isEmpty())
        return {};
    // Without QDir::CaseSensitive the pattern matches any letter case, as the desktop's
    // folder listing does.
    return QDir(folder).entryList({QStringLiteral("*") + Extension}, QDir::Files, QDir::NoSort);
}

// A bare file name is taken without the blanks around it when a set is read or written, so
// a file whose name starts with one cannot be reached under its own name.
bool reachable(const QString& fileName)
{
    return fileName == fileName.trimmed();
}
} // namespace

QString folder()
{
    return platform::settingsFolder();
}

QString setNameOf(const QString& fileName)
{
    if (!fileName.endsWith(Extension, Qt::CaseInsensitive))
        return fileName;
    return fileName.chopped(Extension.size());
}

QList<SetFile> setFiles(const QString& folder)
{
    QList<SetFile> sets;
    for (const QString& file : setFileNames(folder))
        if (reachable(file))
            sets.append(SetFile{setNameOf(file), file});
    std::sort(sets.begin(), sets.end(), [](const SetFile& a, const SetFile& b) {
        const int c = a.name.compare(b.name, Qt::CaseInsensitive);
        if (c != 0)
            return c < 0;
        if (a.name != b.name)
            return a.name < b.name;
        // One name from two files ("Duel.set", "Duel.SET"): the one a save writes comes first.
        const bool aUsual = a.fileName.endsWith(Extension);
        if (aUsual != b.fileName.endsWith(Extension))
            return aUsual;
        return a.fileName < b.fileName;
    });
    return sets;
}

QString fileNameOf(const QString& folder, const QString& setName)
{
    QString usual = setName + Extension;
    if (QFileInfo::exists(QDir(folder).filePath(usual)))
        return usual;
    for (const QString& file : setFileNames(folder))
        if (setNameOf(file) == setName)
            return file;
    return usual;
}

QString filePathOf(const QString& folder, const QString& setName)
{
    return QDir(folder).filePath(fileNameOf(folder, setName));
}

bool exists(const QString& folder, const QString& setName)
{
    return !folder.isEmpty() && QFileInfo::exists(filePathOf(folder, setName));
}

QString remove(const QString& folder, const QString& fileName)
{
    QFile file(QDir(folder).filePath(fileName));
    if (!file.exists())
        return QStringLiteral("there is no such file");
    if (file.remove())
        return QString();
    return file.errorString().isEmpty() ? QStringLiteral("the file could not be removed")
                                        : file.errorString();
}

} // namespace optionsets
