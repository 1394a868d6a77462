#include "dialogs/CoachingValues.h"

#include "core/TextConversions.h"
#include "hotkeys/HotkeySettings.h"
#include "ini/IniProfile.h"
#include "settings/SettingsLock.h"
#include "sounds/Cue.h"

#include <algorithm>

QString CoachingSection::value(const QString& key) const
{
    const qsizetype at = keys.indexOf(key);
    return at < 0 ? QString() : values.value(at);
}

void CoachingSection::setValue(const QString& key, const QString& value)
{
    const qsizetype at = keys.indexOf(key);
    if (at >= 0)
        values[at] = value;
}

namespace
{

CoachingSection makeSection(const QString& section, const QString& switchKey, QStringList keys)
{
    CoachingSection s;
    s.section = section;
    s.switchKey = switchKey;
    s.values = QStringList(keys.size(), QString());
    s.keys = std::move(keys);
    return s;
}

QStringList soundKeys()
{
    QStringList keys{QStringLiteral("Volume")};
    for (Cue cue : AllCues)
        keys << cueKey(cue);
    return keys;
}

// The block the values are read from and written to: a section without a switch key that is
// off holds them under its off name.
QString blockOf(const CoachingSection& s, bool on)
{
    return s.switchKey.isEmpty() && !on ? s.offName() : s.section;
}

} // namespace

CoachingValues coachingLayout()
{
    return {
        makeSection(QStringLiteral("Hotkeys"), QString(), hotkeyNames()),
        makeSection(QStringLiteral("Sounds"), QStringLiteral("Enabled"), soundKeys()),
        makeSection(QStringLiteral("Log"), QStringLiteral("Enabled"), {}),
        makeSection(QStringLiteral("ServerLog"), QString(),
                    {QStringLiteral("File"), QStringLiteral("Rows"), QStringLiteral("MatchClock")}),
        makeSection(QStringLiteral("TeamView"), QStringLiteral("Enabled"),
                    {QStringLiteral("Port"), QStringLiteral("Listen"), QStringLiteral("Token")}),
    };
}

CoachingValues readCoachingValues(const platform::ProfileFile& file)
{
    CoachingValues values = coachingLayout();
    for (CoachingSection& s : values) {
        if (s.switchKey.isEmpty()) {
            // On while its own header is there; off under the off name, or with no header.
            s.on = file.hasSection(s.section);
        } else {
            // As the additions read their switch: a number counts, anything else is off.
            s.on = platform::toBoolean(file.textValue(s.section, s.switchKey)).value_or(false);
        }
        const QString block = blockOf(s, s.on);
        for (qsizetype i = 0; i < s.keys.size(); ++i)
            s.values[i] = file.textValue(block, s.keys[i]);
    }
    return values;
}

bool applyCoachingValues(platform::ProfileFile& file, const CoachingValues& before,
                         const CoachingValues& after)
{
    for (const CoachingSection& a : after) {
        const auto b = std::find_if(before.begin(), before.end(), [&a](const CoachingSection& s) {
            return s.section == a.section;
        });
        if (b == before.end())
            continue;
        if (a.on != b->on) {
            if (!a.switchKey.isEmpty()) {
                if (!file.setTextValue(a.section, a.switchKey,
                                       a.on ? QStringLiteral("True") : QStringLiteral("False")))
                    return false;
            } else {
                const bool renamed = a.on ? file.renameSection(a.offName(), a.section)
                                          : file.renameSection(a.section, a.offName());
                // Turned on with no keys yet: the header alone says it is on.
                if (!renamed || (a.on && !file.addSection(a.section)))
                    return false;
            }
        }
        const QString block = blockOf(a, a.on);
        for (qsizetype i = 0; i < a.keys.size(); ++i) {
            const QString value = a.values.value(i);
            if (value != b->value(a.keys[i]) && !file.setTextValue(block, a.keys[i], value))
                return false;
        }
    }
    return true;
}

QString writeCoachingValues(const QString& path, const CoachingValues& before,
                            const CoachingValues& after)
{
    // Under the lock of the usage counters, as every save of the settings file: another copy's
    // counter update never falls between this reading and this writing.
    const usagecounters::SettingsLock lock(path);
    platform::ProfileFile file(path);
    if (!file.isReadable())
        return file.errorString();
    if (!file.isWritable())
        return QStringLiteral("the file cannot be written");
    // Read again under the lock: the values compared with are those the dialog showed, the
    // bytes kept are those on the disk now.
    if (!applyCoachingValues(file, before, after))
        return QStringLiteral("a value cannot be stored in the file");
    if (!file.save())
        return file.errorString();
    return QString();
}
