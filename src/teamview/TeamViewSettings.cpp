/*
 * Turns the settings section into a TeamViewSettings value and makes the token that a lan section
 * needs. Reading goes entry by entry: one that cannot be used leaves the default in place and adds
 * a sentence to problems, so the caller gets a complete value either way. The token is judged last
 * because the check depends on what Listen= gave. Reading does not write the file; it sets
 * needsToken, and storeNewTeamViewToken is the separate step that answers it.
 */
#include "teamview/TeamViewSettings.h"

#include "ini/IniProfile.h"
#include "settings/EnabledSwitch.h"
#include "settings/SettingsLock.h"

#include <QRandomGenerator>

namespace
{
const QString Section = QStringLiteral("TeamView");

// An empty text keeps DefaultPort without a problem. Port=70000 adds one, and s.port stays at
// 8787.
void readPort(const QString& text, TeamViewSettings& s)
{
    if (text.isEmpty())
        return;
    if (const std::optional<std::uint16_t> port = teamViewPort(text)) {
        s.port = *port;
        return;
    }
    s.problems << QStringLiteral("Port=%1 is not a port number from 1 to 65535; %2 is used.")
                      .arg(text)
                      .arg(TeamViewSettings::DefaultPort);
}

// A word that is not understood leaves lan false, so a typing mistake cannot open the board to the
// network.
void readListen(const QString& text, TeamViewSettings& s)
{
    if (const std::optional<bool> lan = listensOnLan(text)) {
        s.lan = *lan;
        return;
    }
    s.problems << QStringLiteral("Listen=%1 is neither local nor lan; the team view listens on "
                                 "this computer only.")
                      .arg(text);
}
} // namespace

TeamViewSettings readTeamViewSection(const platform::ProfileFile& settings)
{
    TeamViewSettings s;
    readEnabledSwitch(settings.textValue(Section, QStringLiteral("Enabled")), s.enabled, s.problems,
                      QStringLiteral("the team view stays off."));
    readPort(settings.textValue(Section, QStringLiteral("Port")), s);
    readListen(settings.textValue(Section, QStringLiteral("Listen")), s);
    s.token = settings.textValue(Section, QStringLiteral("Token"));
    if (s.lan && s.token.isEmpty()) {
        // A section that is switched off asks for no token, so the settings file is not written
        // for a server that will not run.
        s.needsToken = s.enabled;
    } else if (s.lan && !isUsableTeamViewToken(s.token)) {
        // The token itself is a secret: the message never repeats it.
        s.problems << QStringLiteral("Token= is not a usable token (16 to 128 letters, digits, "
                                     "\"-\" or \"_\"); the team view listens on this computer "
                                     "only.");
        s.lan = false;
    }
    return s;
}

std::optional<bool> listensOnLan(const QString& written)
{
    if (written.isEmpty() || written.compare(QLatin1String("local"), Qt::CaseInsensitive) == 0)
        return false;
    if (written.compare(QLatin1String("lan"), Qt::CaseInsensitive) == 0)
        return true;
    return std::nullopt;
}

QString makeTeamViewToken()
{
    // The alphabet must stay at 64 symbols to match bounded(64), which gives 0 to 63, and each
    // symbol must be one that isUsableTeamViewToken accepts, or a stored token would be refused at
    // the next read.
    static constexpr char Alphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
    QString token;
    token.reserve(32);
    // 64 symbols: 6 bits each, 32 of them carry 192 bits; bounded() keeps each one even.
    for (int i = 0; i < 32; ++i)
        token += QLatin1Char(Alphabet[QRandomGenerator::system()->bounded(64)]);
    return token;
}

bool isUsableTeamViewToken(const QString& token)
{
    if (token.size() < 16 || token.size() > 128)
        return false;
    for (const QChar c : token) {
        // Compared with the ASCII ranges and not with QChar::isLetter, which would let accented
        // letters through.
        const char16_t u = c.unicode();
        const bool ok = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') ||
                        (u >= '0' && u <= '9') || u == '-' || u == '_';
        if (!ok)
            return false;
    }
    return true;
}

std::optional<std::uint16_t> teamViewPort(const QString& written)
{
    bool ok = false;
    const uint port = written.trimmed().toUInt(&ok);
    // The range is checked before the cast: 70000 parses well but would wrap to 4464 in 16 bits.
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return std::uint16_t(port);
}

bool storeNewTeamViewToken(const QString& settingsPath, TeamViewSettings& section, QString& why)
{
    // Cleared before the attempt, so a failure does not leave the section asking again.
    section.needsToken = false;
    const QString token = makeTeamViewToken();
    // Under the lock of the usage counters, as every other write of the settings file, so
    // another copy's update cannot put the file back without it.
    const usagecounters::SettingsLock lock(settingsPath);
    platform::ProfileFile file(settingsPath);
    if (!file.setValue(Section, QStringLiteral("Token"), token) || !file.save()) {
        why = file.errorString();
        return false;
    }
    // Set after the save has succeeded; on failure the section keeps its empty token and the
    // caller learns of it from the result.
    section.token = token;
    return true;
}
