/*
 * Turns the settings file's section on the server log into a ServerLogSettings. Both switches go
 * through readSwitch, which adds a word it cannot use to the same problems list and carries on, so
 * one bad switch does not stop the other.
 */
#include "serverlog/ServerLogSettings.h"

#include "ini/IniProfile.h"

namespace
{
const QString Section = QStringLiteral("ServerLog");

// A word that is neither auto nor off keeps the default (on) and is reported.
bool readSwitch(const platform::ProfileFile& settings, const QString& key, QStringList& problems)
{
    const QString text = settings.textValue(Section, key);
    if (const std::optional<bool> on = serverLogSwitch(text))
        return *on;
    problems << QStringLiteral("%1=%2 is neither auto nor off; auto is used.").arg(key, text);
    return true;
}
} // namespace

std::optional<bool> serverLogSwitch(const QString& written)
{
    // Empty text is on and raises no problem, as does "AUTO"; "on" or "1" matches neither word,
    // and readSwitch then reports it.
    if (written.isEmpty() || written.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0)
        return true;
    if (written.compare(QLatin1String("off"), Qt::CaseInsensitive) == 0)
        return false;
    return std::nullopt;
}

ServerLogSettings readServerLogSection(const platform::ProfileFile& settings)
{
    ServerLogSettings section;
    section.file = settings.textValue(Section, QStringLiteral("File"));
    section.rows = readSwitch(settings, QStringLiteral("Rows"), section.problems);
    section.matchClock = readSwitch(settings, QStringLiteral("MatchClock"), section.problems);
    return section;
}
