#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace platform
{
class ProfileFile;
}

// The settings file's "TeamView" section: the board served read-only to browsers. Without the
// section, or without Enabled=True, nothing listens.
struct TeamViewSettings {
    static constexpr std::uint16_t DefaultPort = 8787;

    bool enabled = false;
    std::uint16_t port = DefaultPort;
    // Listen=lan: every interface, and each request must carry the token; Listen=local (the
    // default): 127.0.0.1 and ::1 only.
    bool lan = false;
    QString token;           // as stored; empty when none is
    bool needsToken = false; // lan without a stored token: one is to be made and stored
    QStringList problems;    // entries that cannot be used, in the words of the message box
};

TeamViewSettings readTeamViewSection(const platform::ProfileFile& settings);

// Listen= as written: "local" (or nothing) is this computer only, "lan" the network, in any
// letter case; nothing for any other word.
std::optional<bool> listensOnLan(const QString& written);

// A fresh token: 32 characters drawn from the system's random source (192 bits).
QString makeTeamViewToken();
// Whether a stored token can guard the board on a network: 16 to 128 characters, each a
// letter, a digit, "-" or "_" (what a web address carries as it is).
bool isUsableTeamViewToken(const QString& token);

// A port as Port= writes it: 1 to 65535, blanks around it allowed; nothing otherwise.
std::optional<std::uint16_t> teamViewPort(const QString& written);

// Makes the token for a lan section that has none (needsToken) and stores it in the settings
// file, every other byte of the file kept; the section then holds it. False, with the reason in
// why, when it cannot be stored: the token is then not used, for a browser could not reach the
// board with it after a restart.
bool storeNewTeamViewToken(const QString& settingsPath, TeamViewSettings& section, QString& why);
