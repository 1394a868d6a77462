#include "platform/SettingsLocation.h"

#include "platform/ProgramInfo.h"

#include <QCoreApplication>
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
    QString dataFolder;
    QString mapsFolder;
    bool problemTold = false; // start-up said that nothing will be stored
};

Location& current()
{
    static Location value;
    return value;
}

// Why no file can be created in a folder that exists, or empty when one can. Tried rather
// than read from the permission bits, which know nothing of a read-only medium or of an
// access list.
QString whyNoFileIn(const QString& folder)
{
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-probe-XXXXXX")));
    if (probe.open())
        return QString();
    const QString why = probe.errorString();
    return why.isEmpty() ? QStringLiteral("no file can be made there") : why;
}

bool canCreateFileIn(const QString& folder)
{
    return QFileInfo(folder).isDir() && whyNoFileIn(folder).isEmpty();
}

#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
// The user's own folder for the program under a base folder, named as QStandardPaths names
// it; empty when there is no base folder.
QString programFolderUnder(QString base)
{
    if (base.isEmpty())
        return base;
    const QString organization = QCoreApplication::organizationName();
    if (!organization.isEmpty())
        base += u'/' + organization;
    return base + u'/' + QCoreApplication::applicationName();
}

// The XDG base directory rules: a variable that holds a relative path is ignored, and the
// default lies under HOME. QStandardPaths would take a relative path as it is (folders made
// under whatever folder the program was started in) and a missing HOME as "/".
QString xdgBaseFolder(const char* variable, const char* underHome)
{
    const QString named = qEnvironmentVariable(variable);
    if (QDir::isAbsolutePath(named))
        return QDir::cleanPath(named);
    const QString home = qEnvironmentVariable("HOME");
    if (QDir::isAbsolutePath(home))
        return QDir::cleanPath(home + u'/' + QLatin1String(underHome));
    return QString();
}

QString userConfigFolder()
{
    return programFolderUnder(xdgBaseFolder("XDG_CONFIG_HOME", ".config"));
}

QString userDataFolder()
{
    return programFolderUnder(xdgBaseFolder("XDG_DATA_HOME", ".local/share"));
}
#else
QString userConfigFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
}

QString userDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}
#endif

// The nearest of the folder and the folders above it that exists, or empty when none does.
QString nearestExisting(const QString& folder)
{
    QString path = QDir::cleanPath(folder);
    while (!QFileInfo::exists(path)) {
        const QString above = QFileInfo(path).path();
        if (above == path)
            return QString();
        path = above;
    }
    return path;
}

// Says once, at start-up, that nothing the coach changes will last.
void warnOfSettingsProblem(Location& location)
{
    const QString problem = settingsFolderProblem();
    if (problem.isEmpty())
        return;
    location.problemTold = true;
    const QString lost = location.dataFolder.isEmpty()
                             ? QStringLiteral("settings, option sets, usage counts, match logs")
                             : QStringLiteral("settings, option sets, usage counts");
    qWarning("Tavik: settings: %s; nothing will be stored (%s).", qPrintable(problem),
             qPrintable(lost));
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

    location.layout = SettingsLayout::PerUser;
    location.settingsFolder = userConfigFolder();
    location.dataFolder = userDataFolder();
    // Without a data folder the dialog still opens where maps are: among the samples.
    location.mapsFolder = location.dataFolder.isEmpty()
                              ? sampleMapsFolder()
                              : QDir(location.dataFolder).filePath(QStringLiteral("maps"));

    // A first run makes the configuration folder; one that cannot be made is said below.
    const bool firstRun =
        !location.settingsFolder.isEmpty() && !QFileInfo(location.settingsFolder).isDir();
    if (!location.settingsFolder.isEmpty())
        QDir().mkpath(location.settingsFolder);
    if (firstRun && !location.dataFolder.isEmpty() && QDir().mkpath(location.mapsFolder))
        copySampleMaps(sampleMapsFolder(), location.mapsFolder);
    warnOfSettingsProblem(location);
    return location.layout;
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

QString logFolder()
{
    const Location& location = current();
    if (location.layout == SettingsLayout::Portable)
        return QDir(programFolder()).absoluteFilePath(QStringLiteral("logs"));
    if (location.dataFolder.isEmpty())
        return QString();
    return QDir(location.dataFolder).filePath(QStringLiteral("logs"));
}

bool settingsProblemTold()
{
    return current().problemTold;
}

QString settingsFolderProblem()
{
    const QString folder = settingsFolder();
    if (folder.isEmpty())
        return QStringLiteral("neither HOME nor XDG_CONFIG_HOME names a folder for the settings");
    const QString shown = QDir::toNativeSeparators(folder);
    if (QFileInfo(folder).isDir()) {
        const QString why = whyNoFileIn(folder);
        if (why.isEmpty())
            return QString();
        return QStringLiteral("the folder %1 cannot be written: %2").arg(shown, why);
    }
    // The folder is missing: what stands in the way of making it is the nearest folder above
    // it that exists, or a file where a folder should be.
    const QString blocker = nearestExisting(folder);
    if (blocker.isEmpty())
        return QStringLiteral("the folder %1 cannot be made").arg(shown);
    if (!QFileInfo(blocker).isDir())
        return QStringLiteral("the folder %1 cannot be made: %2 is not a folder")
            .arg(shown, QDir::toNativeSeparators(blocker));
    const QString why = whyNoFileIn(blocker);
    if (why.isEmpty())
        return QStringLiteral("the folder %1 is not there").arg(shown);
    return QStringLiteral("the folder %1 cannot be made: %2").arg(shown, why);
}

void resetSettingsLocation()
{
    current() = Location();
}

} // namespace platform
