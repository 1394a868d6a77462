#pragma once

#include "sounds/CuePlayer.h"

#include <QString>
#include <QStringList>
#include <memory>

// Where the sound module is looked for: beside the executable (a build, a portable folder),
// then in the program's library folder of an installed copy.
QStringList soundModuleFolders();

// Loads the sound module from the first of the folders that has one and makes its player.
// Null when none can be loaded; why is then in *error.
std::unique_ptr<CuePlayer> loadSoundModulePlayer(const QStringList& folders, QString* error);
