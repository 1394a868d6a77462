#include "sounds/SoundSettings.h"

#include "core/TextConversions.h"
#include "ini/IniProfile.h"
#include "settings/EnabledSwitch.h"

#include <QDir>
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace
{

const QString EnabledKey = QStringLiteral("Enabled");
const QString VolumeKey = QStringLiteral("Volume");

bool isNamed(const QString& name, const QString& key)
{
    return name.compare(key, Qt::CaseInsensitive) == 0;
}

std::optional<Cue> cueNamed(const QString& name)
{
    for (Cue cue : AllCues)
        if (isNamed(name, cueKey(cue)))
            return cue;
    return std::nullopt;
}

// "Enabled, Volume, LastSecondsWav, ... and RefusedWav", for a name that is none of them.
QString settingNames()
{
    QStringList names{EnabledKey, VolumeKey};
    for (Cue cue : AllCues)
        names << cueKey(cue);
    const QString last = names.takeLast();
    return names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

void readVolume(const QString& text, SoundSettings& s)
{
    if (text.isEmpty())
        return;
    const auto value = platform::toNumber(text);
    if (!value) {
        s.problems << QStringLiteral("Volume=%1 is not a number from 0 to 100; the volume is 100.")
                          .arg(text);
        return;
    }
    s.volume = int(std::lround(qBound(0.0, *value, 100.0)));
    if (*value < 0.0 || *value > 100.0)
        s.problems << QStringLiteral("Volume=%1 is beyond 0 to 100; the volume is %2.")
                          .arg(text)
                          .arg(s.volume);
}

} // namespace

SoundSettings readSoundSettings(const platform::ProfileFile& file, const QString& settingsFolder)
{
    SoundSettings s;
    const QDir folder(settingsFolder);
    // The first entry of each name, as written: a setting is read from the first entry of its
    // name (in any letter case), so a later one is named as not used.
    std::vector<std::pair<QString, QString>> given;
    // Named references: clang 14 (static analysis) cannot capture structured bindings.
    for (const std::pair<QString, QString>& e : file.entries(QStringLiteral("Sounds"))) {
        const QString& name = e.first;
        const QString& value = e.second;
        const auto first = std::find_if(given.begin(), given.end(),
                                        [&name](const auto& g) { return isNamed(g.first, name); });
        if (first != given.end()) {
            s.problems << QStringLiteral("%1=%2: %3 is given already, as %3=%4; the first one is "
                                         "used.")
                              .arg(name, value, first->first, first->second);
            continue;
        }
        given.emplace_back(name, value);
        if (isNamed(name, EnabledKey)) {
            readEnabledSwitch(value, s.enabled, s.problems, QStringLiteral("the sounds stay off."));
        } else if (isNamed(name, VolumeKey)) {
            readVolume(value, s);
        } else if (const std::optional<Cue> cue = cueNamed(name)) {
            if (!value.isEmpty())
                s.files[cueIndex(*cue)] = QDir::cleanPath(folder.absoluteFilePath(value));
        } else {
            s.problems << QStringLiteral("%1=%2: there is no sound setting named %1; the names are "
                                         "%3.")
                              .arg(name, value, settingNames());
        }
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
