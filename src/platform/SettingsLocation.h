#pragma once

#include <QString>

// Where the settings file, the option sets, the maps of the file dialog and the match logs
// live. A program folder that can be written keeps all of them beside the executable (the
// portable layout that existing folders rely on). An installed copy keeps them in the user's
// own folders: settings and option sets in the configuration folder, maps and logs in the
// data folder.
namespace platform
{

enum class SettingsLayout {
    Portable, // settings, option sets and maps in the program's folder, logs in "logs" there
    PerUser,  // settings and option sets in the user's configuration folder, maps and logs
              // in the user's data folder
};

// Decides the layout for the rest of the run; start-up calls it once, before the settings
// are read. The per-user layout is chosen when a file cannot be created in the program's
// folder, or when the program is an installed copy (its data folder lies beside its
// binaries folder), so that even an administrator's run leaves nothing in the system's
// folders. The user's folders follow the XDG base directory rules: XDG_CONFIG_HOME and
// XDG_DATA_HOME when they hold an absolute path, ~/.config and ~/.local/share otherwise.
// The configuration folder is created, and a first run (no configuration folder yet) copies
// the sample maps into the maps folder, keeping any map of the same name that is there.
// When the settings cannot be stored (see settingsFolderProblem), standard error says why,
// once. Until it is called, the portable layout holds and follows the program's folder.
SettingsLayout decideSettingsLocation();

// The folder of the settings file and of the option sets; empty when there is none (an
// installed copy run without HOME and without XDG_CONFIG_HOME).
QString settingsFolder();
// The folder that the "Load Map" dialog opens in.
QString mapsFolder();
// The folder of the match logs: "logs" beside the settings file of a portable copy, "logs"
// in the user's data folder otherwise; empty when there is no data folder.
QString logFolder();

// Why no file can be made in the settings folder, looked at now: the folder is missing and
// cannot be made, cannot be written, or there is no settings folder at all. Empty when a
// file can be made there. The text is a clause of its own, without a full stop, such as
// "the folder /home/coach/.config/tavik cannot be made: Permission denied".
QString settingsFolderProblem();
// Whether start-up said that nothing will be stored: what fails for that reason later (a
// save, a lock beside the settings file) need not say it again.
bool settingsProblemTold();

// The sample maps of an installed copy: the "maps" folder of its data folder, relative to
// the program's folder.
QString installedSampleMapsFolder();

// Returns to the undecided portable layout, for tests that decide again.
void resetSettingsLocation();

} // namespace platform
