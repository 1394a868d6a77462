#pragma once

#include "sounds/Cue.h"

#include <QString>
#include <QStringList>
#include <array>

namespace platform
{
class ProfileFile;
}

// Section "Sounds" of the settings file.
struct SoundSettings {
    bool enabled = false;
    int volume = 100;                          // 0 to 100
    std::array<QString, AllCues.size()> files; // the coach's WAV per cue; empty: built-in
    QStringList problems;                      // values that could not be read, in words
};

// Reads the section. Enabled is off unless it reads as true; Volume is 100 when missing,
// stopped at 0 and 100 (a value beyond them is named in problems), rounded to a whole number;
// a relative file name is taken from the folder of the settings file. A value that cannot be
// read keeps its default and is named in problems, as is a name that is no sound setting and
// every entry of a name after its first, which is the one read.
SoundSettings readSoundSettings(const platform::ProfileFile& file, const QString& settingsFolder);

// The linear gain of a volume of 0 to 100, which sounds evenly spaced to the ear.
double volumeGain(int volume);
