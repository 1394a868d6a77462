#pragma once

#include "settings/SectionProblems.h"
#include "window/TimingObserver.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <memory>

class QIODevice;
struct MainParts;
namespace platform
{
class ProfileFile;
}

// Where a log gets its wall-clock time and how it opens its file: the system's in the program;
// tests put a scripted clock and a failing device in their place.
using LogClock = std::function<QDateTime()>;
// Opens a new file for writing and returns it, or returns nothing and says why.
using LogOpener = std::function<std::unique_ptr<QIODevice>(const QString& path, QString& why)>;
// The program's opener: a file made new, never one that is there already, written unbuffered.
std::unique_ptr<QIODevice> openNewLogFile(const QString& path, QString& why);

// The match log of section "Log": off until the coach turns it on. Each match start opens a
// new CSV file in the folder "logs" beside the settings file, named by the start and the map;
// every event of the match is a line, written and handed to the system at once, so a crash
// loses at most the line being written, and a full disk leaves no part of a line. After the end
// of the match, the rows that still come back or are reset are written to the same file, until
// the next start or a map load (of any map, the same one included).
class MatchLog : public TimingObserver
{
public:
    MatchLog(MainParts& parts, LogClock clock, LogOpener openFile);
    ~MatchLog() override;

    // Reads the section from the settings file (read once by the caller). Turned off, the open file
    // is closed; turned on, the log begins with the next match start.
    void readSettings(const platform::ProfileFile& settings);
    // The file of the current match; empty when none is open.
    QString currentFile() const { return path_; }
    // The row started next was started by another than the coach (the game server's log):
    // its line says so, "started (server)", followed by " by <player>" when a player is named.
    // Told before the start; an empty source goes back to the coach's "started".
    void noteNextStart(const QString& source, const QString& player = QString());

    void matchStarted() override;
    void matchPaused() override { write(0, QStringLiteral("match paused")); }
    void matchResumed() override { write(0, QStringLiteral("match resumed")); }
    void matchEnded() override { write(0, QStringLiteral("match ended")); }
    void rowStarted(int item) override;
    void rowHeld(int item) override { write(item, QStringLiteral("held")); }
    void rowResumed(int item) override { write(item, QStringLiteral("resumed")); }
    void rowReset(int item) override { write(item, QStringLiteral("reset")); }
    void rowBack(int item) override { write(item, QStringLiteral("back")); }
    // The rows that follow are a new board's: they wait for the next match start.
    void mapLoaded() override { close(); }

private:
    void begin();
    void close();
    void write(int item, const QString& event);
    // Writes the line whole or not at all; a failure is told with what follows from it.
    bool writeLine(const QByteArray& line, const QString& otherwise);
    bool cutBack(qint64 length);
    void failed(const QString& message);

    // The last of the copies "-2", "-3", ... of a file name already taken.
    static constexpr int LastCopy = 99;

    MainParts& p_;
    LogClock clock_;
    LogOpener openFile_;
    bool enabled_ = false;
    std::unique_ptr<QIODevice> file_;
    QString path_;
    bool failureTold_ = false;
    QString nextStart_; // the event of the next start, when it is not the coach's
    SectionProblems problems_{QStringLiteral("Log"), QStringLiteral("Match log"),
                              QStringLiteral("match log"),
                              QStringLiteral("The match log setting of %1 is not in use")};
};
