#include "serverlog/ServerLogSettings.h"

#include "ini/IniProfile.h"

namespace
{
const QString Section = QStringLiteral("ServerLog");

// "auto" (or nothing) is on, "off" is off, any letter case; anything else keeps the default
// (on) and is reported.
bool readSwitch(const platform::ProfileFile& settings, const QString& key, QStringList& problems)
{
    const QString text = settings.textValue(Section, key);
    if (text.isEmpty() || text.compare(QStringLiteral("auto"), Qt::CaseInsensitive) == 0)
        return true;
    if (text.compare(QStringLiteral("off"), Qt::CaseInsensitive) == 0)
        return false;
    problems << QStringLiteral("%1=%2 is neither auto nor off; auto is used.").arg(key, text);
    return true;
}
} // namespace

ServerLogSettings readServerLogSection(const platform::ProfileFile& settings)
{
    ServerLogSettings section;
    section.file = settings.textValue(Section, QStringLiteral("File"));
    section.rows = readSwitch(settings, QStringLiteral("Rows"), section.problems);
    section.matchClock = readSwitch(settings, QStringLiteral("MatchClock"), section.problems);
    return section;
}
