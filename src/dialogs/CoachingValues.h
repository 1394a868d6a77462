#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace platform
{
class ProfileFile;
}

// One additional section of the settings file as the "Coaching ..." dialog shows it: its
// switch and its values, each as the file writes it.
//
// A section with a switch key of its own (Enabled=) is switched by that key. A section without
// one (the hotkeys, the server log) is switched off by its header's name: "[Hotkeys]" becomes
// "[Hotkeys.Off]", which nothing reads, so every line in it stays as it is and switching on
// again gives the same keys back.
struct CoachingSection {
    QString section;   // "Hotkeys", "Sounds", "Log", "ServerLog", "TeamView"
    QString switchKey; // "Enabled"; empty: switched by the header's name
    bool on = false;
    QStringList keys;   // the entries the dialog sets, as the program spells them
    QStringList values; // the value of each key as written; empty when missing

    QString value(const QString& key) const;
    void setValue(const QString& key, const QString& value);

    // The header a section without a switch key has while it is off.
    QString offName() const { return section + QStringLiteral(".Off"); }
};

using CoachingValues = QList<CoachingSection>;

// The sections and keys the dialog sets, each key missing.
CoachingValues coachingLayout();

// The values as the file holds them: the first entry of a key in any letter case, read as the
// additions read their text.
CoachingValues readCoachingValues(const platform::ProfileFile& file);

// Changes in the file what differs between the values read (before) and those given (after):
// a switch turned, and each value changed, in place where the key is, at the end of its
// section otherwise. Nothing else of the file changes, comments, unknown keys and blanks
// included. False when a value cannot be written; the file in memory may then be half
// changed, so the caller does not save it.
bool applyCoachingValues(platform::ProfileFile& file, const CoachingValues& before,
                         const CoachingValues& after);

// Reads the settings file, applies the changes and replaces the file atomically, under the
// settings' lock. An empty string when it was written; the reason otherwise, the file then
// holding byte for byte what it held.
QString writeCoachingValues(const QString& path, const CoachingValues& before,
                            const CoachingValues& after);
