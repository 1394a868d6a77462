#pragma once

#include "clock/Scheduler.h"
#include "serverlog/ServerLogLine.h"
#include "serverlog/ServerLogSettings.h"
#include "settings/SectionProblems.h"

#include <QByteArrayView>
#include <QHash>
#include <QObject>
#include <cstdint>
#include <functional>
#include <memory>

struct MainParts;
class MatchTimer;
class FollowerThread;
namespace platform
{
class ProfileFile;
}

// The game server's log, followed while the settings name it (section "ServerLog"): its
// pickups start their rows as a click would, and its games start, correct and end the match
// clock. The coach's clicks, hotkeys and tuning keep working beside it.
//
// Rows: a pickup starts the first row of its item (by the map line's icon code) that is not
// counting; when every such row counts, the pickup is of a dropped item and changes nothing.
// A pickup in a warm-up, or while the match clock does not run, changes nothing, and the log
// never opens a box. A line that came late is back-dated to its second.
//
// The clock: an "InitGame:" not followed by "Warmup:" starts the match at its second (the
// start waits for the next second's line, or one second, to know that no warm-up follows),
// counting as the coach set it; "Exit:" and an "InitGame:" of another map end it. The log
// counts whole seconds; the clock is set to the log's second whenever they differ by one
// second or more, the log's time being the newest second the log has shown, so a line that
// came late never pulls the clock back.
class ServerLog : public QObject
{
public:
    // How often the file is looked at besides the file system's events.
    static constexpr int PollMs = 500;

    // Told before a row is started from the log, with the player who picked the item up (empty
    // when the log has not named the client), and again with an empty source after it.
    using StartNote = std::function<void(const QString& source, const QString& player)>;

    ServerLog(MainParts& parts, MatchTimer& matchTimer, StartNote startNote = {});
    ~ServerLog() override;

    void readSettings(const platform::ProfileFile& settings);
    // One whole line of the log, as it arrives now.
    void takeLine(QByteArrayView line);

    // The followed file; empty when none is.
    QString followedFile() const { return following_; }
    // The name the log last gave the client; empty when none.
    QString playerName(int client) const { return names_.value(client); }

private:
    void takeLines(const QList<QByteArray>& lines);
    void initGame(const ServerLogLine& line);
    void confirmStart();
    void endMatch();
    void pickup(const ServerLogLine& line);
    void correctClock();
    // The newest second the log has shown, counted on from when it was shown.
    int serverSeconds() const;
    int shownElapsed() const;
    void showElapsed(int elapsed);
    void problem(const QString& text, bool aboutFile);

    MainParts& p_;
    MatchTimer& matchTimer_;
    StartNote startNote_;
    ServerLogSettings settings_;
    QString following_;
    std::unique_ptr<FollowerThread> follower_;

    bool warmup_ = false;
    bool pending_ = false;   // an InitGame waits to be known as no warm-up's
    int pendingSeconds_ = 0; // its second
    bool logMatch_ = false;  // the match going was started by the log
    int startSeconds_ = 0;   // the log's second of the match start
    QString map_;
    bool anchored_ = false;
    int anchorSeconds_ = 0;
    std::int64_t anchorMs_ = 0;
    platform::PeriodicTimer confirm_;
    QHash<int, QString> names_;
    SectionProblems problems_{QStringLiteral("ServerLog"), QStringLiteral("Server log"),
                              QStringLiteral("server log"),
                              QStringLiteral("The server log setting of %1 is not in use")};
};
