#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// One line of a Quake III or OpenArena server log: the time since the last "InitGame:" and
// the event.
struct ServerLogLine {
    enum class Kind {
        Item,         // a pickup: client, classname
        InitGame,     // a game begins: mapname
        ShutdownGame, // a game ends (a warm-up's end, a map change, the server's stop)
        Warmup,       // the game just begun is a warm-up
        Exit,         // the match is over: reason
        PlayerInfo,   // ClientUserinfoChanged: client, name, team
        Other         // any other event, or one too cut to use: only its time counts
    };
    Kind kind = Kind::Other;
    int seconds = 0; // the line's time, in whole seconds
    int client = -1;
    QString classname;
    QString mapname;
    int timelimit = 0; // InitGame: the match length in minutes; 0 when none
    QString timestamp; // InitGame: the server's "g_timestamp" (OpenArena), as written
    QString reason;
    QString name; // colour codes removed
    QString team;
};

// Reads a line without its line end (a CR left before it is dropped). Nothing for a line
// that does not start with a time ("M:SS" after blanks, or "H:MM:SS") and a blank.
std::optional<ServerLogLine> parseServerLogLine(QByteArrayView line);
