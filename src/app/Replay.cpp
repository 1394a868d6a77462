/*
 * Runs a saved server log through a real main window that is built but never shown, then copies
 * the CSV files it produced to the output folder. Settings and logs are first redirected to a
 * temporary folder, and the window is built on a scheduler that only the log's timestamps move.
 * For each line that parses, the clock advances to that line's second before the line goes to the
 * window's server log. Boxes go to standard error, so the run never waits for an answer.
 */
#include "app/Replay.h"

#include "app/CommandLine.h"
#include "app/Services.h"
#include "app/frmMain.h"
#include "clock/Scheduler.h"
#include "core/TimeText.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "platform/RegularFile.h"
#include "platform/SettingsLocation.h"
#include "serverlog/LogFollower.h"
#include "serverlog/ServerLog.h"
#include "serverlog/ServerLogLine.h"
#include "settings/modIniFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace
{

// No box is shown: each one is written to standard error and answered as its default.
class TerminalDialogs : public platform::DialogService
{
public:
    platform::MsgAnswer messageBox(QWidget*, const QString& title, const QString& text,
                                   platform::MsgButtons buttons, platform::MsgIcon) override
    {
        // Line breaks inside the text become spaces, so a box with several lines stays one message
        // on the terminal.
        std::fprintf(
            stderr, "Tavik: %s: %s\n", qPrintable(title),
            qPrintable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "))));
        return buttons == platform::MsgButtons::YesNo ? platform::MsgAnswer::No
                                                      : platform::MsgAnswer::OK;
    }
    // An empty optional is the same answer as a cancelled dialog.
    std::optional<platform::ChosenFile> openFile(QWidget*, const QString&, const QString&,
                                                 const QString&) override
    {
        return std::nullopt;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return std::nullopt; }
    std::optional<QString> inputBox(QWidget*, const QString&, const QString&,
                                    const QString&) override
    {
        return std::nullopt;
    }
    void runModal(QDialog&) override {}
    void shutDown() override {}
    bool isShutDown() const override { return false; }
};

} // namespace

int replayServerLog(const QString& logPath, const QString& mapPath, const QString& outFolder)
{
    // A whole log of a long evening fits; a larger file is no server log of one.
    constexpr qint64 MaxLogBytes = qint64(1) << 30;
    const platform::FileContent log = platform::readRegularFile(logPath, MaxLogBytes);
    if (log.outcome != platform::FileContent::Outcome::Read) {
        std::fprintf(stderr, "Tavik: server log %s cannot be read%s%s.\n",
                     qPrintable(QDir::toNativeSeparators(logPath)),
                     log.failure.isEmpty() ? "" : ": ", qPrintable(log.failure));
        return 1;
    }
    // Resolved against the current folder here, so a relative name does not depend on the program
    // folder set below.
    const QString mapFile = QFileInfo(mapPath).absoluteFilePath();
    // The run's own settings and logs, in a folder of its own: the coach's stay untouched.
    QTemporaryDir work;
    if (!work.isValid()) {
        std::fprintf(stderr, "Tavik: no temporary folder for the replay.\n");
        return 1;
    }
    // These overrides must precede the window, whose constructor already creates and reads the
    // settings file.
    platform::overrideProgramFolder(work.path());
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
    platform::decideSettingsLocation();

    platform::Scheduler clock;
    TerminalDialogs dialogs;
    QDateTime base = QDateTime::currentDateTime();
    Services services = programServices();
    // The lambda holds references, so a later change of base shifts the log's wall clock at once.
    // Both base and clock are declared before the window and so outlive it.
    services.logClock = [&] { return base.addMSecs(clock.now()); };
    frmMain window(clock, dialogs, services);
    {
        // The constructor has already read the settings once; logging is switched on in the file
        // and takes effect through the second reading below.
        platform::ProfileFile settings(iniFilePath());
        settings.setValue(QStringLiteral("Log"), QStringLiteral("Enabled"), QStringLiteral("True"));
        settings.save();
    }
    window.ReadIniFile();
    loadMapArgument(window.loader(), mapFile);
    if (window.vars().ItemCount == 0)
        return 1;

    // Quake III's time restarts at each game, OpenArena's goes on: the clock goes on either way.
    std::int64_t offsetMs = 0;
    int last = 0;
    bool based = false;
    for (const QByteArray& line : log.data.split('\n')) {
        if (line.size() > LogFollower::MaxLineBytes)
            continue;
        const auto parsed = parseServerLogLine(line);
        if (!parsed)
            continue;
        if (parsed->kind == ServerLogLine::Kind::InitGame) {
            // With the last line at 600 s and a new game at 0 s, the offset grows by 600000 ms, so
            // a line at 5 s falls at 605000 ms.
            if (parsed->seconds < last)
                offsetMs += std::int64_t(last) * 1000;
            const QDateTime stamp =
                QDateTime::fromString(parsed->timestamp, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (stamp.isValid()) {
                // Chosen so that base plus this line's clock time gives the stamp: 21:10:00 at
                // 600000 ms makes base 21:00:00.
                base = stamp.addMSecs(-(offsetMs + std::int64_t(parsed->seconds) * 1000));
                based = true;
            }
            // The limit is in minutes, so 15 becomes 900 seconds; a match already begun keeps its
            // length.
            if (parsed->timelimit > 0 && window.vars().MatchState == matchstate::NotStarted)
                window.vars().MatchDuration = Minutes(toTimeValue(parsed->timelimit * 60.0));
        }
        last = parsed->seconds;
        const std::int64_t at = offsetMs + std::int64_t(parsed->seconds) * 1000;
        // The clock never goes back; lines of the same second are taken at the same instant.
        if (at > clock.now())
            clock.advanceTo(at);
        window.serverLog().takeLine(line);
    }
    // A game begun at the log's last second is known to be no warm-up's a second later.
    clock.advanceBy(1000);
    if (!based)
        std::fprintf(stderr, "Tavik: the log gives no date (g_timestamp); the files are named "
                             "by the time of the replay.\n");

    const QDir logs(work.path() + QStringLiteral("/logs"));
    const QStringList files = logs.entryList({QStringLiteral("*.csv")}, QDir::Files, QDir::Name);
    int status = 0;
    for (const QString& name : files) {
        const QString target = QDir(outFolder).filePath(name);
        // An existing file is never overwritten, and one failure does not stop the remaining
        // copies. The temporary folder is deleted on return, so only copied logs survive.
        if (QFile::exists(target) || !QFile::copy(logs.filePath(name), target)) {
            std::fprintf(stderr,
                         "Tavik: %s cannot be written (it exists, or the folder is "
                         "not writable).\n",
                         qPrintable(QDir::toNativeSeparators(target)));
            status = 1;
            continue;
        }
        std::printf("%s\n", qPrintable(QDir::toNativeSeparators(target)));
    }
    // Finding no match leaves the status at 0.
    if (files.isEmpty())
        std::fprintf(stderr, "Tavik: the log holds no match.\n");
    return status;
}
