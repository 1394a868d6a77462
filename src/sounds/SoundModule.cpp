#include "sounds/SoundModule.h"

#include "platform/ProgramInfo.h"
#include "sounds/SoundModuleEntry.h"

#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QStringList>

// The build names the module's file and, where an installed copy keeps it in a library folder
// (not beside the executable), that folder's absolute path.
#ifndef TAVIK_SOUND_MODULE_FILE
#error "TAVIK_SOUND_MODULE_FILE names the sound module's file; the build defines it"
#endif

namespace
{
using MakePlayer = CuePlayer* (*)();

// "a", "a or b", "a, b or c".
QString oneOf(const QStringList& folders)
{
    QStringList shown;
    for (const QString& folder : folders)
        shown << QDir::toNativeSeparators(folder);
    if (shown.size() < 2)
        return shown.value(0);
    const QString last = shown.takeLast();
    return shown.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}
} // namespace

QStringList soundModuleFolders()
{
    QStringList folders{QDir::cleanPath(platform::programFolder())};
#ifdef TAVIK_INSTALLED_MODULE_FOLDER
    folders << QStringLiteral(TAVIK_INSTALLED_MODULE_FOLDER);
#endif
    folders.removeDuplicates();
    return folders;
}

QString soundModuleFileName()
{
    return QStringLiteral(TAVIK_SOUND_MODULE_FILE);
}

std::unique_ptr<CuePlayer> loadSoundModulePlayer(const QStringList& folders, QString* error,
                                                 QString* file)
{
    QStringList failures;
    for (const QString& folder : folders) {
        const QString path = QDir(folder).filePath(soundModuleFileName());
        // QLibrary would try other names beside the one asked for, and say "Unknown error"
        // when none is there.
        if (!QFileInfo(path).isFile())
            continue;
        // Kept loaded for the rest of the run: the player's code lives in it.
        QLibrary module(path);
        if (!module.load()) {
            failures << module.errorString();
            continue;
        }
        const auto make =
            reinterpret_cast<MakePlayer>(module.resolve(TAVIK_SOUND_MODULE_ENTRY_NAME));
        if (!make) {
            failures << module.errorString();
            continue;
        }
        if (file)
            *file = path;
        return std::unique_ptr<CuePlayer>(make());
    }
    if (failures.isEmpty())
        failures
            << QStringLiteral("no file %1 is in %2").arg(soundModuleFileName(), oneOf(folders));
    if (error)
        *error = failures.join(QStringLiteral("; "));
    return nullptr;
}
