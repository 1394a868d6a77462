#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace platform
{
class ProfileFile;
}

// The settings file's "ServerLog" section: the game server's log to follow, and what follows
// it. Without the section (or without File=) no log is followed.
struct ServerLogSettings {
    QString file;           // the log's path; empty: nothing is followed
    bool rows = true;       // Rows=auto: pickups start their rows
    bool matchClock = true; // MatchClock=auto: the log starts and ends the match clock
    QStringList problems;   // entries that cannot be used, in the words of the message box
};

ServerLogSettings readServerLogSection(const platform::ProfileFile& settings);

// A switch of the section as written: "auto" (or nothing) is on, "off" is off, in any letter
// case; nothing for any other word.
std::optional<bool> serverLogSwitch(const QString& written);
