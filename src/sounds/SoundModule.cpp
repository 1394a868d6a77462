#include "sounds/SoundModule.h"

#include "platform/ProgramInfo.h"
#include "sounds/SoundModuleEntry.h"

#include <QDir>
#include <QLibrary>
#include <QStringList>

// Where an installed copy keeps its modules, relative to its executable; the build puts the
// module beside the executable.
#ifndef TAVIK_MODULES_FROM_BINDIR
#define TAVIK_MODULES_FROM_BINDIR "../lib/tavik"
#endif

namespace
{
using MakePlayer = CuePlayer* (*)();
} // namespace

QStringList soundModuleFolders()
{
    const QString programFolder = platform::programFolder();
    return {programFolder, QDir::cleanPath(programFolder + QStringLiteral("/") +
                                           QStringLiteral(TAVIK_MODULES_FROM_BINDIR))};
}

std::unique_ptr<CuePlayer> loadSoundModulePlayer(const QStringList& folders, QString* error)
{
    QStringList failures;
    for (const QString& folder : folders) {
        // Kept loaded for the rest of the run: the player's code lives in it.
        QLibrary module(folder + QStringLiteral("/") + QStringLiteral(TAVIK_SOUND_MODULE_NAME));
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
        return std::unique_ptr<CuePlayer>(make());
    }
    if (error)
        *error = failures.join(QStringLiteral("; "));
    return nullptr;
}
