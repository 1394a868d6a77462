#pragma once

#include "sounds/CuePlayer.h"

#include <QString>
#include <QStringList>
#include <memory>

// Where the sound module is looked for: the program's own folder (a build, a portable copy),
// then the library folder an installed copy keeps it in, an absolute path fixed when the
// program is built. Never a folder found from the program's: the one above a portable copy
// may be anyone's to write in, and a module planted there would run as the coach.
QStringList soundModuleFolders();

// The module's file name on this platform ("tavik-sound.so", "tavik-sound.dll").
QString soundModuleFileName();

// Loads the sound module from the first of the folders that has one and makes its player;
// *file is then the module's path. Null when none can be loaded; why is then in *error: the
// loader's reason for each module file that would not load, or that no folder has one.
std::unique_ptr<CuePlayer> loadSoundModulePlayer(const QStringList& folders, QString* error,
                                                 QString* file = nullptr);
