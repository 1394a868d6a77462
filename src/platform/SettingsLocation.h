#pragma once

#include <QString>

// Where the settings file, the option sets and the maps of the file dialog live. A program
// folder that can be written keeps all of them beside the executable (the portable layout
// that existing folders rely on). An installed copy keeps them in the user's own folders:
// settings and option sets in the configuration folder, maps in a per-user maps folder.
namespace platform
{

enum class SettingsLayout {
    Portable, // settings, option sets and maps in the program's folder
    PerUser,  // settings and option sets in the user's configuration folder, maps beside
              // the user's data
};

// Decides the layout for the rest of the run; start-up calls it once, before the settings
// are read. The per-user layout is chosen when a file cannot be created in the program's
// folder, or when the program is an installed copy (its data folder lies beside its
// binaries folder), so that even an administrator's run leaves nothing in the system's
// folders. The per-user folders are created, and a first run (no configuration folder yet) copies
// the sample maps into the maps folder, keeping any map of the same name that is there.
// Until it is called, the portable layout holds and follows the program's folder.
SettingsLayout decideSettingsLocation();

SettingsLayout settingsLayout();
// The folder of the settings file and of the option sets.
QString settingsFolder();
// The folder that the "Load Map" dialog opens in.
QString mapsFolder();

// The sample maps of an installed copy: the "maps" folder of its data folder, relative to
// the program's folder.
QString installedSampleMapsFolder();

// Returns to the undecided portable layout, for tests that decide again.
void resetSettingsLocation();

} // namespace platform
