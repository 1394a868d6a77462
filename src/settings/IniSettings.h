#pragma once

#include "core/modVars.h"
#include "settings/IniWriteReport.h"

#include <QPoint>
#include <QString>

class QWidget;

namespace platform
{
class DialogService;
class ProfileFile;
} // namespace platform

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
// "Colors". vars.MatchDuration loses its surrounding blanks. Every key is attempted; the file
// is replaced once, only when all of it is on the disk. Reports nothing itself.
IniWriteReport WriteIniFile(Vars& vars, QPoint windowTopLeftTwips,
                            const QString& IniFile = QString());

// Start-up: PosX, PosY and OnTop from "Form", LaunchCount (stored count + 1) and
// TimedItemCount from "Stats" of the settings file. Never fails: a missing or unreadable
// value gives 0 (false for OnTop), and the counters stop at 32767.
void readStartupKeys(Vars& vars);

// "Stats" "Launched", written right after start-up has read it.
bool writeLaunchCount(Vars& vars);
// "Stats" "timeditems", written when the main window closes.
bool writeTimedItems(Vars& vars);

// The close: WriteIniFile of the settings file and writeTimedItems, in one reading and one
// replacement of the file, under the lock of the usage counters. False when the file could
// not be written; it then holds byte for byte what it held before.
bool writeClosingSettings(Vars& vars, QPoint windowTopLeftTwips);

// First run: when there is no settings file yet, writes the default settings. True when the
// file is there afterwards.
bool ensureSettingsFile();

// The default options and colours, straight from the program's own copy of the defaults, for
// a run whose settings file could not be written or read.
bool loadDefaultSettings(Vars& vars);
