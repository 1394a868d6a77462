/*
 * Turns the program's arguments into what it should do: load a map, replay a log, or answer a
 * question and end. parse() checks the combination and keeps the error text that reportMisuse()
 * prints; mapFile() then finds the map's path. The loadMapArgument() functions say on the terminal
 * why a file cannot be read, and hand it to the loader in either case. answerHelpOrVersion()
 * parses with a CommandLine of its own and creates a temporary application object, so it has to
 * run before the real application exists.
 */
#include "app/CommandLine.h"

#include "board/MapLoader.h"
#include "platform/PathLookup.h"
#include "platform/ProgramInfo.h"
#include "platform/SettingsLocation.h"
#include "settings/modIniFiles.h"
#include "teamview/TeamView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>

namespace
{
// Why a map file cannot be read, in words; empty when it looks readable. Looked at without
// reading: a pipe is never opened, so this cannot wait for a writer.
QString unreadableReason(const QString& path)
{
    // A folder on the way that may not be entered hides the file: that is no missing file.
    if (QString problem = platform::lookupProblem(path); !problem.isEmpty())
        return problem;
    // QFileInfo follows links, so a link whose target is gone is reported as a missing file.
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("there is no such file");
    // Tested before isFile(), which is false for a folder too and would give the less exact
    // reason.
    if (info.isDir())
        return QStringLiteral("it is a folder");
    if (!info.isFile())
        return QStringLiteral("it is not a regular file (it is a pipe, a device or a socket)");
    // A file of exactly MaxMapFileBytes is still accepted.
    if (info.size() > MapLoader::MaxMapFileBytes)
        return QStringLiteral("it is too large for a map file (%1 bytes, at most %2)")
            .arg(info.size())
            .arg(MapLoader::MaxMapFileBytes);
    // Opening comes last, once the path is known to be a regular file. It finds what the checks
    // above cannot, such as missing read permission. The file is closed again on return.
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return file.errorString();
    return QString();
}

// The box of the loader speaks to the desktop; this line speaks to the terminal.
void tellUnreadable(const QString& shownName, const QString& reason)
{
    qWarning("Tavik: map file %s: %s; the board stays empty.", qPrintable(shownName),
             qPrintable(reason));
}

} // namespace

// The names registered here must match those passed to isSet() below: for an unknown name Qt only
// warns and answers false.
CommandLine::CommandLine()
{
    parser_.setApplicationDescription(
        QStringLiteral("Respawn timers for the items of a Quake III map, for a team's coach."));
    parser_.addHelpOption();
    parser_.addVersionOption();
    // This text serves the help only; the parser accepts any number of names, and parse() enforces
    // the limit of one.
    parser_.addPositionalArgument(
        QStringLiteral("map"),
        QStringLiteral("A map file to load at start, as \"Load Map\" would. A name that is not "
                       "in the current folder is looked for in the maps folder that \"Load "
                       "Map\" opens. A name that starts with \"-\" follows \"--\": "
                       "tavik -- -rf.txt"),
        QStringLiteral("[[--] map]"));
    parser_.addOption(QCommandLineOption(
        QStringLiteral("replay"),
        QStringLiteral("Writes the match log (CSV) of every match in a game server's log, into "
                       "the current folder, without a window; needs --map."),
        QStringLiteral("games.log")));
    parser_.addOption(QCommandLineOption(
        QStringLiteral("map"), QStringLiteral("The map file whose rows the replay times."),
        QStringLiteral("map file")));
    parser_.addOption(QCommandLineOption(
        QStringLiteral("team-view-url"),
        QStringLiteral("Prints the address of the team view (the board in a browser) as the "
                       "settings give it, and ends; status 1 when it is off.")));
}

// Works on the raw arguments, so it needs neither an application object nor a parse. "--replay"
// and "--replay=games.log" count, "--replays" does not.
bool CommandLine::asksForReplay(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const QByteArray arg(argv[i]);
        // What follows "--" is a file name, even when it reads "--replay".
        if (arg == "--")
            return false;
        if (arg == "--replay" || arg.startsWith("--replay="))
            return true;
    }
    return false;
}

bool CommandLine::parse(const QStringList& arguments)
{
    // Cleared first, so a second parse keeps nothing from the one before.
    error_.clear();
    mapArgument_.clear();
    // Unlike process(), parse() does not end the program on an unknown option; the caller decides
    // what to do with the error.
    if (!parser_.parse(arguments)) {
        error_ = parser_.errorText();
        return false;
    }
    const QStringList maps = parser_.positionalArguments();
    if (maps.size() > 1) {
        error_ = QStringLiteral("Only one map file can be given, not %1.").arg(maps.size());
        return false;
    }
    if (!maps.isEmpty())
        mapArgument_ = maps.front();
    // The first test refuses either option without the other; the second refuses a replay with a
    // map name besides, as in "--replay games.log --map a.txt b.txt".
    if (parser_.isSet(QStringLiteral("replay")) != parser_.isSet(QStringLiteral("map")) ||
        (parser_.isSet(QStringLiteral("replay")) && !maps.isEmpty())) {
        error_ = QStringLiteral("--replay needs --map, and --map belongs to --replay: "
                                "tavik --replay games.log --map q3dm6.txt");
        return false;
    }
    return true;
}

// A relative name is tried in the current folder first, then in the maps folder. Found in neither,
// it gives the path in the current folder, so the result is empty only when no map was named.
QString CommandLine::mapFile() const
{
    if (mapArgument_.isEmpty())
        return QString();
    const QFileInfo here(mapArgument_);
    if (here.isAbsolute() || !platform::nothingAt(here.absoluteFilePath()))
        return here.absoluteFilePath();
    const QFileInfo inMapsFolder(QDir(platform::mapsFolder()), mapArgument_);
    return platform::nothingAt(inMapsFolder.absoluteFilePath()) ? here.absoluteFilePath()
                                                                : inMapsFolder.absoluteFilePath();
}

bool CommandLine::asksForHelp() const
{
    // addHelpOption() registers "help-all" as well, so both have to be asked for.
    return parser_.isSet(QStringLiteral("help")) || parser_.isSet(QStringLiteral("help-all"));
}

bool CommandLine::asksForVersion() const
{
    return parser_.isSet(QStringLiteral("version"));
}

bool CommandLine::asksForTeamViewUrl() const
{
    return parser_.isSet(QStringLiteral("team-view-url"));
}

// Returns only when none of the three questions was asked; otherwise it ends the process. When
// several are given, version goes before help, and both go before the team view address.
void CommandLine::answerHelpOrVersion(int& argc, char** argv)
{
    QStringList arguments;
    // No application object exists yet to supply the arguments, so they are decoded from argv
    // here.
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Qt's own options (-platform, -display ...) are still among them here and make the parse
    // fail; help and version are known all the same.
    CommandLine commandLine;
    commandLine.parse(arguments);
    const bool url = commandLine.asksForTeamViewUrl() && !commandLine.asksForHelp() &&
                     !commandLine.asksForVersion();
    if (!commandLine.asksForHelp() && !commandLine.asksForVersion() && !url)
        return;
    // The help names the program as it was started; both end the program.
    const QCoreApplication application(argc, argv);
    if (url) {
        platform::decideSettingsLocation();
        QString why;
        const QString address = teamViewUrl(iniFilePath(), why);
        // An empty address means there is none to print. The reason goes to stderr with status 1,
        // so a script reading stdout gets either an address or nothing.
        if (address.isEmpty()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                         qPrintable(why));
            std::exit(1);
        }
        std::printf("%s\n", qPrintable(address));
        std::exit(0);
    }
    // showVersion() ends the process, so showHelp() is reached only when version was not asked
    // for.
    if (commandLine.asksForVersion())
        commandLine.parser_.showVersion();
    commandLine.parser_.showHelp(0);
}

void CommandLine::reportMisuse() const
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(error_));
}

// These setters are static and may be called before the application object exists. The name set
// here also begins the messages that reportMisuse() prints, and a version of 1, 2 and 3 is shown
// as "1.2.3".
void setProgramIdentity()
{
    const platform::ProgramVersion v = platform::programVersion();
    // Small letters, as the command, the package and the user's folders are named.
    QCoreApplication::setApplicationName(QStringLiteral("tavik"));
    QCoreApplication::setApplicationVersion(
        QStringLiteral("%1.%2.%3").arg(v.major).arg(v.minor).arg(v.revision));
    // Lets the desktop match the window with its menu entry and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.tavik"));
}

void loadMapArgument(MapLoader& loader, const QString& path)
{
    // The reason only adds a line on the terminal. The loader is called even when there is one, so
    // the failure shows in the window too.
    const QString reason = unreadableReason(path);
    if (!reason.isEmpty())
        tellUnreadable(QDir::toNativeSeparators(path), reason);
    loader.loadMapFile(path, QFileInfo(path).fileName());
}

void loadMapArgument(MapLoader& loader, const CommandLine& commandLine)
{
    const QString path = commandLine.mapFile();
    if (path.isEmpty())
        return;
    const QString given = commandLine.mapArgument();
    // For a relative name, nothing at the path means that mapFile() tried both folders, so the
    // message names both. An absolute name was looked for in one place and gets its reason from
    // the other overload.
    if (QDir::isRelativePath(given) && platform::nothingAt(path)) {
        tellUnreadable(given, QStringLiteral("there is no such file in the current folder (%1) "
                                             "nor in the maps folder (%2)")
                                  .arg(QDir::toNativeSeparators(QDir::currentPath()),
                                       QDir::toNativeSeparators(platform::mapsFolder())));
        loader.loadMapFile(path, QFileInfo(path).fileName());
        // Going on to the other overload would print a second line about the same missing file and
        // load it twice.
        return;
    }
    loadMapArgument(loader, path);
}
