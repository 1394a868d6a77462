#include "sounds/SoundSettings.h"

#include "core/TextConversions.h"
#include "ini/IniProfile.h"

#include <QDir>
#include <cmath>

SoundSettings readSoundSettings(const platform::ProfileFile& file, const QString& settingsFolder)
{
    const QString section = QStringLiteral("Sounds");
    SoundSettings s;
    const QString enabled = file.textValue(section, QStringLiteral("Enabled"));
    if (!enabled.isEmpty()) {
        if (const auto value = platform::toBoolean(enabled))
            s.enabled = *value;
        else
            s.problems << QStringLiteral(
                              "Enabled=%1 is neither True nor False; the sounds stay off.")
                              .arg(enabled);
    }
    const QString volume = file.textValue(section, QStringLiteral("Volume"));
    if (!volume.isEmpty()) {
        if (const auto value = platform::toNumber(volume))
            s.volume = int(std::lround(qBound(0.0, *value, 100.0)));
        else
            s.problems << QStringLiteral("Volume=%1 is not a number from 0 to 100; the volume is "
                                         "100.")
                              .arg(volume);
    }
    const QDir folder(settingsFolder);
    for (Cue cue : AllCues) {
        const QString name = file.textValue(section, cueKey(cue));
        if (!name.isEmpty())
            s.files[cueIndex(cue)] = QDir::cleanPath(folder.absoluteFilePath(name));
    }
    return s;
}

double volumeGain(int volume)
{
    // Qt Multimedia's logarithmic-to-linear volume conversion, QAudio::convertVolume, written
    // out: the settings are read without loading Qt Multimedia.
    const double logarithmic = qBound(0, volume, 100) / 100.0;
    if (logarithmic > 0.99)
        return 1.0;
    return -std::log(1.0 - logarithmic) / std::log(100.0);
}
