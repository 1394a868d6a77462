#pragma once

#include "core/modVars.h"
#include "settings/IniWriteReport.h"

#include <QPoint>
#include <QString>
#include <functional>
#include <memory>

class QWidget;

namespace platform
{
class DialogService;
class ProfileFile;
} // namespace platform
namespace usagecounters
{
class LockedUpdate;
}

// Loading and saving the display options and colours as a whole, the keys that start-up and
// shut-down read and write one by one, and the settings file of the first run.

// Reads "Options" then "Colors" into vars, key by key. Every key that converts is taken; a
// key that does not takes its value from the first-run defaults, so a later save never writes
// zeros over the user's file. The "wrong file format" box then shows once and the result is
// false. A file that is not there or cannot be read says so instead: for the settings file the
// first-run defaults come into effect, for an option set nothing changes. Applies nothing.
bool ReadIniFile(Vars& vars, platform::DialogService& dialogs, QWidget* parent,
                 const QString& IniFile = QString());
// The same for the settings file, already read by the caller.
bool ReadIniFile(Vars& vars, platform::DialogService& dialogs, QWidget* parent,
                 const platform::ProfileFile& settings);

// Writes "Form" (the window's current top left corner, twips, and OnTop), "Options" and
// "Colors"; in the settings file also a start of this window that is not stored yet.
// vars.MatchDuration loses its surrounding blanks. Every key is attempted; the file is replaced
// once, only when all of it is on the disk. Reports nothing itself.
IniWriteReport WriteIniFile(Vars& vars, QPoint windowTopLeftTwips,
                            const QString& IniFile = QString());

// Start-up: PosX, PosY and OnTop from "Form", LaunchCount (stored count + 1) and
// TimedItemCount from "Stats" of the settings file. Never fails: a missing or unreadable
// value gives 0 (false for OnTop), and the counters stop at 32767.
void readStartupKeys(Vars& vars);

// Start-up's update of "Launched" (usagecounters::LockedUpdate): under the lock as soon as it
// is free; should another copy hold it past the wait, the start goes in with the next save of
// the settings file.
std::unique_ptr<usagecounters::LockedUpdate> updateLaunchCount(Vars& vars);

// The close: WriteIniFile of the settings file, "timeditems" and a start not stored yet, in one
// reading and one replacement of the file, under the lock of the usage counters as soon as it
// is free, and without it once the wait is over (the program is ending). finished runs once
// the file is written or could not be; the file then holds byte for byte what it held before.
std::unique_ptr<usagecounters::LockedUpdate>
updateClosingSettings(Vars& vars, QPoint windowTopLeftTwips, std::function<void()> finished);

// First run: when there is no settings file yet, writes the default settings. True when the
// file is there afterwards.
bool ensureSettingsFile();

// The default options and colours, straight from the program's own copy of the defaults, for
// a run whose settings file could not be written or read.
bool loadDefaultSettings(Vars& vars);
