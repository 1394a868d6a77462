#include "platform/SettingsLocation.h"

#include "platform/ProgramInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

#ifndef TAVIK_DATA_FROM_BINDIR
#define TAVIK_DATA_FROM_BINDIR "../share/tavik"
#endif

namespace platform
{

namespace
{

struct Location {
    SettingsLayout layout = SettingsLayout::Portable;
    QString settingsFolder;
    QString mapsFolder;
};

Location& current()
{
    static Location value;
    return value;
}

// Tried rather than read from the permission bits, which know nothing of a read-only medium
// or of an access list.
bool canCreateFileIn(const QString& folder)
{
    if (!QFileInfo(folder).isDir())
        return false;
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    return probe.open();
}

bool isInstalledCopy()
{
    return QFileInfo(installedSampleMapsFolder()).isDir();
}

// The sample maps shipped with the program: those of an installed copy, or those beside the
// executable of a portable folder that cannot be written (a read-only medium).
QString sampleMapsFolder()
{
    return isInstalledCopy() ? installedSampleMapsFolder() : programFolder();
}

void copySampleMaps(const QString& from, const QString& to)
{
    const QDir source(from);
    const QStringList maps = source.entryList({QStringLiteral("*.txt")}, QDir::Files);
    for (const QString& name : maps) {
        const QString target = QDir(to).filePath(name);
        // QFile::copy never replaces a file: a coach's own map of that name stays.
        if (QFileInfo::exists(target) || !QFile::copy(source.filePath(name), target))
            continue;
        // A copy of a read-only system file is the coach's now, to edit.
        QFile::setPermissions(target, QFile::permissions(target) | QFileDevice::WriteOwner);
    }
}

} // namespace

QString installedSampleMapsFolder()
{
    return QDir::cleanPath(
        QDir(programFolder())
            .filePath(QStringLiteral(TAVIK_DATA_FROM_BINDIR) + QStringLiteral("/maps")));
}

SettingsLayout decideSettingsLocation()
{
    Location& location = current();
    location = Location();
    // The cheap look first: an installed copy needs no probe file.
    if (!isInstalledCopy() && canCreateFileIn(programFolder()))
        return location.layout;

    const QString config = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (config.isEmpty() || data.isEmpty())
        return location.layout; // no home folder to speak of: writes fail as in any folder
    location.layout = SettingsLayout::PerUser;
    location.settingsFolder = config;
    location.mapsFolder = QDir(data).filePath(QStringLiteral("maps"));

    // A first run makes the configuration folder. One that cannot be made is reported by the
    // writes that then fail in it, as in any folder that cannot be written.
    const bool firstRun = !QFileInfo(location.settingsFolder).isDir();
    QDir().mkpath(location.settingsFolder);
    if (firstRun && QDir().mkpath(location.mapsFolder))
        copySampleMaps(sampleMapsFolder(), location.mapsFolder);
    return location.layout;
}

SettingsLayout settingsLayout()
{
    return current().layout;
}

QString settingsFolder()
{
    const Location& location = current();
    return location.layout == SettingsLayout::PerUser ? location.settingsFolder : programFolder();
}

QString mapsFolder()
{
    const Location& location = current();
    return location.layout == SettingsLayout::PerUser ? location.mapsFolder : programFolder();
}

void resetSettingsLocation()
{
    current() = Location();
}

} // namespace platform
