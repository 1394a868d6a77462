#pragma once

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

class MapLoader;

// The program's command line: --help, --version and an optional map file, loaded at start
// as if it had been chosen in the "Load Map" dialog.
class CommandLine
{
public:
    CommandLine();

    // Parses the arguments, the program's own name first. False on misuse (an unknown option,
    // more than one map file), with errorText() saying why.
    bool parse(const QStringList& arguments);
    QString errorText() const { return error_; }

    // Whether --help (or --help-all) or --version was given. Known even when parse() failed on
    // an option that Qt itself would have taken, so both are answered before any display is
    // opened.
    bool asksForHelp() const;
    bool asksForVersion() const;
    // Whether --team-view-url was given: the team view's address is printed for scripts.
    bool asksForTeamViewUrl() const;

    // When the program's arguments ask for help or the version, prints it and ends the
    // program with status 0; the same for --team-view-url, which ends with status 1 when the
    // team view is off (saying why on standard error); otherwise returns. Needs no display and no
    // application object.
    static void answerHelpOrVersion(int& argc, char** argv);
    // What --help shows.
    QString helpText() const { return parser_.helpText(); }
    // Writes errorText() to the standard error output.
    void reportMisuse() const;

    // --replay LOG --map MAP: the match logs of a whole server log, written without a window.
    QString replayLog() const { return parser_.value(QStringLiteral("replay")); }
    QString replayMap() const { return parser_.value(QStringLiteral("map")); }
    // Whether the arguments ask for a replay, looked at before any application object is made.
    static bool asksForReplay(int argc, char** argv);

    // The map file as it was given; empty when none was given.
    QString mapArgument() const { return mapArgument_; }
    // The map file to load at start, as an absolute path: a relative name is taken from the
    // current folder, or else from the maps folder that "Load Map" opens, so the settings'
    // location must be decided first. A name found in neither is the current folder's.
    // Empty when none was given.
    QString mapFile() const;

private:
    QCommandLineParser parser_;
    QString error_;
    QString mapArgument_;
};

// The name and version that --version shows and that name the user's own folders.
void setProgramIdentity();

// Loads a map file named on the command line as the dialog's choice would be: its file name
// names the map, and a file that is missing or cannot be read shows the loader's error box
// and leaves an empty board. Such a file is also named on standard error with the reason, for
// the terminal it was typed in.
void loadMapArgument(MapLoader& loader, const QString& path);
// The same for the command line's map file, when one was given; a name found in neither the
// current folder nor the maps folder is reported with both folders.
void loadMapArgument(MapLoader& loader, const CommandLine& commandLine);
