#include "board/CommandLine.h"

#include "board/MapLoader.h"
#include "platform/ProgramInfo.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>

CommandLine::CommandLine()
{
    parser_.setApplicationDescription(
        QStringLiteral("Respawn timers for the items of a Quake III map, for a team's coach."));
    parser_.addHelpOption();
    parser_.addVersionOption();
    parser_.addPositionalArgument(QStringLiteral("map"),
                                  QStringLiteral("A map file to load at start, as \"Load Map\" "
                                                 "would."),
                                  QStringLiteral("[map]"));
}

bool CommandLine::parse(const QStringList& arguments)
{
    error_.clear();
    mapFile_.clear();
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
        mapFile_ = QFileInfo(maps.front()).absoluteFilePath();
    return true;
}

bool CommandLine::asksForHelp() const
{
    return parser_.isSet(QStringLiteral("help")) || parser_.isSet(QStringLiteral("help-all"));
}

bool CommandLine::asksForVersion() const
{
    return parser_.isSet(QStringLiteral("version"));
}

void CommandLine::answerHelpOrVersion(int& argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Qt's own options (-platform, -display ...) are still among them here and make the parse
    // fail; help and version are known all the same.
    CommandLine commandLine;
    commandLine.parse(arguments);
    if (!commandLine.asksForHelp() && !commandLine.asksForVersion())
        return;
    // The help names the program as it was started; both end the program.
    const QCoreApplication application(argc, argv);
    if (commandLine.asksForVersion())
        commandLine.parser_.showVersion();
    commandLine.parser_.showHelp(0);
}

void CommandLine::reportMisuse() const
{
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 qPrintable(error_));
}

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
    loader.loadMapFile(path, QFileInfo(path).fileName());
}
