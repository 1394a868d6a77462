#include "app/Services.h"
#include "app/frmMain.h"
#include "board/MapLoader.h"
#include "clock/Scheduler.h"
#include "dialogs/frmOptions.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "platform/SettingsLocation.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFixture.h"
#include "support/UnprivilegedScope.h"
#include "timing/MatchTimer.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

using platform::SettingsLayout;

// The layout and the optional texts are table columns, and QTest stores those by metatype.
Q_DECLARE_METATYPE(SettingsLayout)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace
{

// Hidden files count too, so a leftover dot file is noticed. The names come sorted, which lets
// callers compare with a fixed list. A folder that does not exist also gives an empty list.
QStringList filesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Lists folders as well as files, because a wrongly resolved relative path would leave a folder
// behind, not a file.
QStringList entriesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

// Sets an environment variable for the test, or removes it (nullopt).
void setVariable(const char* name, const std::optional<QString>& value)
{
    // An empty text and nullopt are different cases: the first leaves the variable set but empty,
    // the second removes it.
    if (value)
        qputenv(name, value->toLocal8Bit());
    else
        qunsetenv(name);
}

// The window's folder lines and the start-up warning are compared with the temporary root
// written as "ROOT".
QString underRoot(QString text, const QString& root)
{
    // The tables are built before a test knows its temporary folder, so they carry the word ROOT.
    // Each occurrence is replaced, as one message may name several paths.
    return text.replace(QStringLiteral("ROOT"), root);
}

} // namespace

// The user's folders are temporary ones (XDG_CONFIG_HOME, XDG_DATA_HOME), and the program's
// folder is one of three kinds: a folder of its own, a folder that no one may write (/proc,
// refused to root as well), and an installed copy's binaries folder with its data folder
// beside it.
class TestSettingsLocation : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void layoutFollowsTheProgramFolder_data();
    void layoutFollowsTheProgramFolder();
    void firstRunFillsTheMapsFolder();
    void laterRunsLeaveTheMapsFolderAlone();
    void installedCopyKeepsEverythingInTheUsersFolders();
    void userFoldersFollowTheXdgRules_data();
    void userFoldersFollowTheXdgRules();
    void matchLogsLieWhereTheLayoutKeepsThem_data();
    void matchLogsLieWhereTheLayoutKeepsThem();
    void settingsThatCannotBeStoredAreSaidOnce_data();
    void settingsThatCannotBeStoredAreSaidOnce();

private:
    // An installed copy under the temporary folder: PREFIX/bin and PREFIX/share/tavik/maps.
    QString makeInstalledCopy();
    // Matches the XDG_CONFIG_HOME that init() sets. It is valid only between init() and cleanup(),
    // while root_ exists.
    QString userConfig() const { return root_->filePath(QStringLiteral("config/tavik")); }
    // The maps lie one level below the user's data folder, with the logs folder beside them.
    QString userMaps() const { return root_->filePath(QStringLiteral("data/tavik/maps")); }

    // Made anew for each test and table row, so no row finds the folders of the one before.
    std::unique_ptr<QTemporaryDir> root_;
    QString oldCurrentFolder_;
    // An optional, because a variable that was unset must be removed again and not left behind as
    // an empty one.
    std::optional<QByteArray> oldConfigHome_;
    std::optional<QByteArray> oldDataHome_;
    std::optional<QByteArray> oldHome_;
};

void TestSettingsLocation::initTestCase()
{
    // Named as the installed program names itself, so the folders are those it uses.
    QCoreApplication::setApplicationName(QStringLiteral("tavik"));
    // Qt puts an organisation name as a further folder level into its application paths; an empty
    // one leaves just "tavik" under the user's folders.
    QCoreApplication::setOrganizationName(QString());
    auto saved = [](const char* name) {
        return qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt;
    };
    oldConfigHome_ = saved("XDG_CONFIG_HOME");
    oldDataHome_ = saved("XDG_DATA_HOME");
    oldHome_ = saved("HOME");
    oldCurrentFolder_ = QDir::currentPath();
}

// QTest runs this before each test function and each table row. It gives them the normal case,
// absolute XDG folders inside the temporary tree; tests for other cases change the variables
// afterwards.
void TestSettingsLocation::init()
{
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    qputenv("XDG_CONFIG_HOME", root_->filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", root_->filePath(QStringLiteral("data")).toLocal8Bit());
    // The settings file takes its name from the program. Without this the tests would look for
    // tavik.ini while the test binary used a name of its own.
    platform::overrideProgramBaseName(QStringLiteral("tavik"));
    // Started in a folder of its own, so a folder or file made in the current folder shows.
    QVERIFY(QDir().mkpath(root_->filePath(QStringLiteral("cwd"))));
    QVERIFY(QDir::setCurrent(root_->filePath(QStringLiteral("cwd"))));
}

// Also runs after a failed test, so a failure in one row does not change the folders of the next.
void TestSettingsLocation::cleanup()
{
    // The decision and the two overrides live in the platform code, not in this object, and would
    // otherwise last into the next test.
    platform::resetSettingsLocation();
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
    auto restore = [](const char* name, const std::optional<QByteArray>& value) {
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    };
    restore("XDG_CONFIG_HOME", oldConfigHome_);
    restore("XDG_DATA_HOME", oldDataHome_);
    restore("HOME", oldHome_);
    // Has to come before the temporary folder is deleted, because the process still stands in its
    // cwd folder and some systems refuse to remove a current folder.
    QDir::setCurrent(oldCurrentFolder_);
    root_.reset();
}

// Builds the tree and also points the program folder at its bin, so the next
// decideSettingsLocation() sees an installed copy. The user's folders are not made here; that is
// left to the decision under test. Returns the prefix, without a slash at its end.
QString TestSettingsLocation::makeInstalledCopy()
{
    const QString prefix = root_->filePath(QStringLiteral("usr"));
    QDir().mkpath(prefix + QStringLiteral("/bin"));
    writeFileBytesMakingFolder(prefix + QStringLiteral("/share/tavik/maps/q3dm6.txt"),
                               ":Armour\r\nICO_RA : 25\r\n");
    // Other content than in q3dm6.txt, so that a sample copied under the wrong name would be
    // noticed.
    writeFileBytesMakingFolder(prefix + QStringLiteral("/share/tavik/maps/q3dm17.txt"),
                               ":Armour\r\nICO_YA : 25\r\n");
    platform::overrideProgramFolder(prefix + QStringLiteral("/bin"));
    return prefix;
}

void TestSettingsLocation::layoutFollowsTheProgramFolder_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<SettingsLayout>("layout");
    QTest::newRow("a writable folder of its own keeps the portable layout")
        << "portable" << SettingsLayout::Portable;
    QTest::newRow("a folder that cannot be written moves to the user's folders")
        << "unwritable" << SettingsLayout::PerUser;
    // An administrator may write /usr/bin, yet an installed copy must not leave files there.
    QTest::newRow("an installed copy moves to the user's folders even where it may write")
        << "installed" << SettingsLayout::PerUser;
}

// The getters describe the layout last decided, so the decision comes first in each case.
void TestSettingsLocation::layoutFollowsTheProgramFolder()
{
    QFETCH(QString, kind);
    QFETCH(SettingsLayout, layout);
    QString program;
    if (kind == QLatin1String("portable")) {
        program = root_->filePath(QStringLiteral("program"));
        QVERIFY(QDir().mkpath(program));
        platform::overrideProgramFolder(program);
    } else if (kind == QLatin1String("unwritable")) {
        program = QStringLiteral("/proc");
        platform::overrideProgramFolder(program);
    } else {
        program = makeInstalledCopy() + QStringLiteral("/bin");
    }

    QCOMPARE(platform::decideSettingsLocation(), layout);
    if (layout == SettingsLayout::Portable) {
        QCOMPARE(platform::settingsFolder(), program);
        QCOMPARE(platform::mapsFolder(), program);
        // The test for a writable folder leaves nothing behind, and the user's folders are
        // not even made.
        QCOMPARE(filesIn(program), QStringList());
        // Asking for the user's folders is enough to make them in the other layout; a portable
        // copy must leave no trace in the user's home.
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("config"))));
        QVERIFY(!QFileInfo::exists(root_->filePath(QStringLiteral("data"))));
        QCOMPARE(platform::logFolder(), program + QStringLiteral("/logs"));
        // Tests that move the program's folder later are still followed.
        platform::overrideProgramFolder(root_->path());
        // In the portable layout the folders are worked out from the program folder at each call
        // and not kept from the moment of the decision.
        QCOMPARE(platform::settingsFolder(), root_->path());
        QCOMPARE(platform::logFolder(), root_->filePath(QStringLiteral("logs")));
    } else {
        QCOMPARE(platform::settingsFolder(), userConfig());
        QCOMPARE(platform::mapsFolder(), userMaps());
        QCOMPARE(platform::logFolder(), root_->filePath(QStringLiteral("data/tavik/logs")));
        // The decision has made both folders. This holds for the /proc case too, where there are
        // no sample maps to copy.
        QVERIFY(QFileInfo(userConfig()).isDir());
        QVERIFY(QFileInfo(userMaps()).isDir());
    }
}

// Puts a map with a sample's name and one with a name of its own into the user's folder before the
// first start. Copying has to add what is missing without replacing what is there, even though the
// folder already exists.
void TestSettingsLocation::firstRunFillsTheMapsFolder()
{
    const QString prefix = makeInstalledCopy();
    const QString sample = prefix + QStringLiteral("/share/tavik/maps/q3dm17.txt");
    // Removes the owner's right to write, as a packaged file may have it. A copy that took over
    // these permissions could not be edited.
    QVERIFY(QFile::setPermissions(sample, QFileDevice::ReadOwner | QFileDevice::ReadOther));
    // The coach already keeps a map of the same name as a sample.
    QVERIFY(
        writeFileBytesMakingFolder(userMaps() + QStringLiteral("/q3dm6.txt"), "#our own dm6\r\n"));
    QVERIFY(writeFileBytesMakingFolder(userMaps() + QStringLiteral("/cpm22.txt"), "#ours\r\n"));

    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    // Sorted by name, "q3dm17" comes before "q3dm6" because the character 1 comes before 6.
    QCOMPARE(filesIn(userMaps()), (QStringList{"cpm22.txt", "q3dm17.txt", "q3dm6.txt"}));
    QCOMPARE(fileBytes(userMaps() + QStringLiteral("/q3dm6.txt")), QByteArray("#our own dm6\r\n"));
    QCOMPARE(fileBytes(userMaps() + QStringLiteral("/q3dm17.txt")), fileBytes(sample));
    // A sample copied from a read-only system file is the coach's to edit.
    QVERIFY(QFileInfo(userMaps() + QStringLiteral("/q3dm17.txt")).permission(QFile::WriteOwner));
}

void TestSettingsLocation::laterRunsLeaveTheMapsFolderAlone()
{
    makeInstalledCopy();
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    QVERIFY(QFile::remove(userMaps() + QStringLiteral("/q3dm17.txt")));

    // A sample the coach has deleted does not come back at the next start.
    platform::resetSettingsLocation();
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    QCOMPARE(filesIn(userMaps()), QStringList{QStringLiteral("q3dm6.txt")});
}

// Goes through one session of an installed copy, with a first start, the map dialog, an option
// set, a move and a close, and then a second start. What was stored is looked for in the user's
// folders, and the installed tree is checked for stray files.
void TestSettingsLocation::installedCopyKeepsEverythingInTheUsersFolders()
{
    const QString prefix = makeInstalledCopy();
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    const QString settings = userConfig() + QStringLiteral("/tavik.ini");
    // The scheduler and the dialogs are handed to both windows and must outlive them, so they
    // stand outside the inner scope.
    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    {
        frmMain window(clock, dialogs, programServices());
        // An empty end action, so that closing the window leaves the test running.
        window.setEndProgram([] {});
        QCOMPARE(dialogs.count(QStringLiteral("message")), 0);
        QVERIFY(showUntilFirstPaintDone(window));
        // Read while the window is still open: the count is stored at start-up and does not wait
        // for the close.
        QCOMPARE(platform::readProfileString(settings, QStringLiteral("Stats"),
                                             QStringLiteral("Launched")),
                 QStringLiteral("1"));

        // nullopt answers the file dialog as cancelled. Only the folder in which it opened is of
        // interest, so no map needs to be loaded.
        dialogs.fileAnswers.push_back(std::nullopt);
        window.loader().mnuLoad_Click();
        QCOMPARE(dialogs.last(QStringLiteral("file"))->folder, userMaps());

        frmOptions options(window, &window);
        // Answers are queued before the call that uses them, since the scripted dialog replies at
        // once and does not wait.
        dialogs.inputAnswers.push_back(QStringLiteral("Night"));
        options.cmdSaveAs_Click();
        // The set lies beside tavik.ini as Night.set, and the list shows its name without the
        // suffix.
        QVERIFY(QFileInfo::exists(userConfig() + QStringLiteral("/Night.set")));
        QCOMPARE(options.lstIniFiles()->count(), 1);
        QCOMPARE(options.lstIniFiles()->itemText(0), QStringLiteral("Night"));

        window.moveTwips(1500, 750);
        window.close();
    }
    // The first window has been closed and destroyed, so its last position must be in the file by
    // now.
    QCOMPARE(platform::readProfileString(settings, QStringLiteral("Form"), QStringLiteral("PosX")),
             QStringLiteral("1500"));

    // The next start reads the same file again.
    frmMain again(clock, dialogs, programServices());
    again.setEndProgram([] {});
    QCOMPARE(again.positionTwips(), QPoint(1500, 750));
    // 1 from the file plus this start. The first window's count was therefore kept through its
    // close.
    QCOMPARE(int(again.vars().LaunchCount), 2);
    // Nothing was written beside the program or its sample maps.
    QCOMPARE(filesIn(prefix + QStringLiteral("/bin")), QStringList());
    QCOMPARE(filesIn(prefix + QStringLiteral("/share/tavik/maps")),
             (QStringList{"q3dm17.txt", "q3dm6.txt"}));
}

void TestSettingsLocation::userFoldersFollowTheXdgRules_data()
{
    // Each variable: nullopt leaves it unset; "ROOT" stands for the temporary folder.
    QTest::addColumn<std::optional<QString>>("configHome");
    QTest::addColumn<std::optional<QString>>("dataHome");
    QTest::addColumn<std::optional<QString>>("home");
    QTest::addColumn<QString>("settings"); // empty: there is no settings folder
    QTest::addColumn<QString>("maps");
    QTest::addColumn<QString>("logs");
    using Text = std::optional<QString>;
    // A default-built optional holds nothing, so setVariable() removes the variable.
    const Text unset;
    const Text home = QStringLiteral("ROOT/home");
    QTest::newRow("absolute XDG variables name the folders")
        << Text("ROOT/config") << Text("ROOT/data") << home << "ROOT/config/tavik"
        << "ROOT/data/tavik/maps"
        << "ROOT/data/tavik/logs";
    QTest::newRow("unset XDG variables: the folders under HOME")
        << unset << unset << home << "ROOT/home/.config/tavik"
        << "ROOT/home/.local/share/tavik/maps"
        << "ROOT/home/.local/share/tavik/logs";
    QTest::newRow("empty XDG variables: the folders under HOME")
        << Text("") << Text("") << home << "ROOT/home/.config/tavik"
        << "ROOT/home/.local/share/tavik/maps"
        << "ROOT/home/.local/share/tavik/logs";
    // The folders would otherwise be made under whatever folder the program started in.
    QTest::newRow("a relative XDG_CONFIG_HOME is ignored")
        << Text("config") << Text("ROOT/data") << home << "ROOT/home/.config/tavik"
        << "ROOT/data/tavik/maps"
        << "ROOT/data/tavik/logs";
    // "./data" is relative as well, although it starts with a dot and a slash. Only the maps and
    // logs fall back to HOME; the settings keep their own absolute variable.
    QTest::newRow("a relative XDG_DATA_HOME is ignored")
        << Text("ROOT/config") << Text("./data") << home << "ROOT/config/tavik"
        << "ROOT/home/.local/share/tavik/maps"
        << "ROOT/home/.local/share/tavik/logs";
    // HOME is needed only as a fallback, so its absence does no harm while both XDG variables are
    // absolute.
    QTest::newRow("no HOME, absolute XDG variables: those folders")
        << Text("ROOT/config") << Text("ROOT/data") << unset << "ROOT/config/tavik"
        << "ROOT/data/tavik/maps"
        << "ROOT/data/tavik/logs";
    // Not "/.config": nothing is made, and "Load Map" opens the samples.
    QTest::newRow("no HOME, no XDG variable: no folder at all") << unset << unset << unset << ""
                                                                << "ROOT/usr/share/tavik/maps"
                                                                << "";
    // The two kinds of folder are judged separately: without a usable HOME or XDG_CONFIG_HOME
    // there is no settings folder, while maps and logs still follow the absolute XDG_DATA_HOME.
    QTest::newRow("a relative HOME counts as none")
        << unset << Text("ROOT/data") << Text("home") << ""
        << "ROOT/data/tavik/maps"
        << "ROOT/data/tavik/logs";
}

void TestSettingsLocation::userFoldersFollowTheXdgRules()
{
    QFETCH(std::optional<QString>, configHome);
    QFETCH(std::optional<QString>, dataHome);
    QFETCH(std::optional<QString>, home);
    QFETCH(QString, settings);
    QFETCH(QString, maps);
    QFETCH(QString, logs);
    const QString root = root_->path();
    auto rooted = [&](const std::optional<QString>& value) {
        // Keeps nullopt as nullopt. A value without ROOT, such as "config", passes unchanged and
        // so stays relative.
        return value ? std::optional(underRoot(*value, root)) : value;
    };
    // Replaces what init() has set for this row; cleanup() brings back the values from before the
    // tests.
    setVariable("XDG_CONFIG_HOME", rooted(configHome));
    setVariable("XDG_DATA_HOME", rooted(dataHome));
    setVariable("HOME", rooted(home));
    makeInstalledCopy();
    // The announcement must stand before the decision that prints the warning. QTest also fails
    // the row if an announced message does not come.
    if (settings.isEmpty())
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^Tavik: settings: neither HOME "
                                                              "nor XDG_CONFIG_HOME names a "
                                                              "folder for the settings"));
    // The pattern matches a warning with at least one character, so a warning that was not
    // announced above fails the row.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));

    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    QCOMPARE(platform::settingsFolder(), underRoot(settings, root));
    QCOMPARE(platform::mapsFolder(), underRoot(maps, root));
    QCOMPARE(platform::logFolder(), underRoot(logs, root));
    if (!settings.isEmpty())
        QVERIFY(QFileInfo(underRoot(settings, root)).isDir());
    // The current folder is still empty, so no relative value was taken as a path from where the
    // program was started.
    QCOMPARE(entriesIn(root_->filePath(QStringLiteral("cwd"))), QStringList());
}

void TestSettingsLocation::matchLogsLieWhereTheLayoutKeepsThem_data()
{
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("logs"); // under the temporary folder
    QTest::newRow("a portable copy: beside the settings file") << false << "program/logs";
    QTest::newRow("an installed copy: in the user's data folder") << true << "data/tavik/logs";
}

// Opens a window with the match log switched on, starts a match and looks for the one file this
// makes. The layout decides whether it lies beside the settings or in the data folder.
void TestSettingsLocation::matchLogsLieWhereTheLayoutKeepsThem()
{
    QFETCH(bool, installed);
    QFETCH(QString, logs);
    QString program = root_->filePath(QStringLiteral("program"));
    if (installed) {
        program = makeInstalledCopy() + QStringLiteral("/bin");
    } else {
        QVERIFY(QDir().mkpath(program));
        platform::overrideProgramFolder(program);
    }
    // Decided before the settings are written, because settingsFolder() below depends on it and
    // the folder may first have to be made.
    platform::decideSettingsLocation();
    QVERIFY(writeFileBytes(platform::settingsFolder() + QStringLiteral("/tavik.ini"),
                           MainWindowFixture::defaultTestSettings() + "[Log]\r\nEnabled=True\r\n"));
    // The map lies outside the maps folder, so the place of the log cannot come from the place of
    // the map.
    const QString map = root_->filePath(QStringLiteral("dm6.txt"));
    QVERIFY(writeFileBytes(map, ":Armour\r\nICO_RA : 25\r\n"));

    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    frmMain window(clock, dialogs, programServices());
    window.setEndProgram([] {});
    window.loader().loadMapFile(map, QStringLiteral("dm6.txt"));
    // Starting the match is what brings the log file into being; its name ends with the map's name
    // without ".txt".
    window.matchTimer().StartStopGlobalTimer();
    QCOMPARE(dialogs.count(QStringLiteral("message")), 0);

    const QStringList files = filesIn(root_->filePath(logs));
    QCOMPARE(files.size(), 1);
    QVERIFY2(files.front().endsWith(QStringLiteral("_dm6.csv")), qPrintable(files.front()));
    if (installed) {
        // Nothing of the logs among the settings.
        QVERIFY(!QFileInfo::exists(userConfig() + QStringLiteral("/logs")));
        // Nor beside the program, where a portable copy would keep them.
        QVERIFY(!QFileInfo::exists(program + QStringLiteral("/logs")));
    }
}

void TestSettingsLocation::settingsThatCannotBeStoredAreSaidOnce_data()
{
    // "ROOT" stands for the temporary folder in every text.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("warning");    // the one line on standard error at start-up
    QTest::addColumn<QString>("okSays");     // what the message of "OK" says
    QTest::addColumn<bool>("hadFile");       // a settings file was there before
    QTest::addColumn<QString>("cancelSays"); // the message of "Cancel", empty for none

    // Fits the rows in which XDG_DATA_HOME still names a folder, so that match logs can be kept.
    // The last row has no such folder and its warning adds the match logs to the list.
    const QString lost = QStringLiteral("; nothing will be stored (settings, option sets, usage "
                                        "counts).");
    // XDG_CONFIG_HOME is a folder the user may not write: the configuration folder cannot be
    // made in it. The save's own error would be "No such file or directory".
    QTest::newRow("XDG_CONFIG_HOME cannot be written")
        << "locked config home"
        << "Tavik: settings: the folder ROOT/locked/tavik cannot be made: Permission denied" + lost
        << "The settings file could not be written (the folder ROOT/locked/tavik cannot be made: "
           "Permission denied):\nROOT/locked/tavik/tavik.ini\n\n"
           "The current options and colours stay in effect, but they are not saved as the "
           "defaults for the next start. There is still no settings file."
        << false
        << "There is no settings file to read:\nROOT/locked/tavik/tavik.ini\n\nThe default "
           "options and colours are in effect.";
    // This fails for root as well, since no permission makes a folder out of a file. The row
    // therefore needs no change of user.
    QTest::newRow("a file stands where XDG_CONFIG_HOME should be")
        << "file as config home"
        << "Tavik: settings: the folder ROOT/config/tavik cannot be made: ROOT/config is not a "
           "folder" +
               lost
        << "The settings file could not be written (the folder ROOT/config/tavik cannot be made: "
           "ROOT/config is not a folder):\nROOT/config/tavik/tavik.ini\n\n"
           "The current options and colours stay in effect, but they are not saved as the "
           "defaults for the next start. There is still no settings file."
        << false
        << "There is no settings file to read:\nROOT/config/tavik/tavik.ini\n\nThe default "
           "options and colours are in effect.";
    // The stored settings are read; nothing the coach changes is kept.
    QTest::newRow("the settings folder holds a file but cannot be written")
        << "locked settings folder"
        << "Tavik: settings: the folder ROOT/config/tavik cannot be written: Permission denied" +
               lost
        << "The settings file could not be written (the folder ROOT/config/tavik cannot be "
           "written: Permission denied):\nROOT/config/tavik/tavik.ini\n\n"
           "The current options and colours stay in effect, but they are not saved as the "
           "defaults for the next start. The file keeps what it held before."
        << true << "";
    // Run as root too: nothing may land in "/", "/.config" or the current folder.
    QTest::newRow("no HOME and no XDG variable")
        << "no home"
        << "Tavik: settings: neither HOME nor XDG_CONFIG_HOME names a folder for the settings; "
           "nothing will be stored (settings, option sets, usage counts, match logs)."
        << "The settings file could not be written (neither HOME nor XDG_CONFIG_HOME names a "
           "folder for the settings).\n\n"
           "The current options and colours stay in effect, but they are not saved as the "
           "defaults for the next start. There is still no settings file."
        << false
        << "There is no settings file to read: neither HOME nor XDG_CONFIG_HOME names a folder "
           "for the settings.\n\nThe default options and colours are in effect.";
}

// Prepares one cause of failure, then goes through start-up, "OK", "Cancel", saving an option set
// and closing. The warning may come once at start-up, the boxes must name the cause, and the disk
// must be left as it was.
void TestSettingsLocation::settingsThatCannotBeStoredAreSaidOnce()
{
    QFETCH(QString, kind);
    QFETCH(QString, warning);
    QFETCH(QString, okSays);
    QFETCH(bool, hadFile);
    QFETCH(QString, cancelSays);
    const QString root = root_->path();
    makeInstalledCopy();
    const QString settings = userConfig() + QStringLiteral("/tavik.ini");
    const QByteArray stored = MainWindowFixture::defaultTestSettings();
    bool asNobody = false;
    if (kind == QLatin1String("locked config home")) {
        const QString locked = root_->filePath(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked));
        // Read and execute without write: the folder can be entered and listed, but nothing can be
        // made in it.
        QVERIFY(QFile::setPermissions(locked, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(locked));
        asNobody = true;
    } else if (kind == QLatin1String("file as config home")) {
        QVERIFY(writeFileBytes(root_->filePath(QStringLiteral("config")), "not a folder"));
    } else if (kind == QLatin1String("locked settings folder")) {
        // The file has to be written before the folder is locked. The user can still read it
        // afterwards, which is the point of this case.
        QVERIFY(writeFileBytesMakingFolder(settings, stored));
        QVERIFY(
            QFile::setPermissions(userConfig(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        asNobody = true;
    } else {
        qunsetenv("XDG_CONFIG_HOME");
        qunsetenv("XDG_DATA_HOME");
        qunsetenv("HOME");
    }
    // What a missing HOME must not lead to: files in "/" or a "/.config" folder.
    const QStringList outside = {QStringLiteral("/tavik.ini"), QStringLiteral("/.config/tavik")};
    // Remembers the state before and compares with it later, as the machine running the test may
    // have such files already.
    QList<bool> outsideBefore;
    for (const QString& path : outside)
        outsideBefore << QFileInfo::exists(path);
    // Root writes regardless of permissions; the user nobody does not.
    std::optional<UnprivilegedScope> asUser;
    if (asNobody) {
        // Entered only after the folders are prepared, and kept until the function returns, so the
        // window is built, used and closed as this user.
        asUser.emplace(root);
        QVERIFY2(asUser->ok(), "cannot act as the user nobody in the test folder");
    }

    // Said once, at start-up: neither the window's start, nor "OK", nor the close says it again.
    QTest::ignoreMessage(QtWarningMsg, qPrintable(underRoot(warning, root)));
    // One announcement covers one message. If the same warning came a second time it would no
    // longer be expected and would fail here, which is how "once" is tested.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    QCOMPARE(platform::decideSettingsLocation(), SettingsLayout::PerUser);
    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    {
        frmMain window(clock, dialogs, programServices());
        window.setEndProgram([] {});
        // Start-up greets the coach with the stored settings or the shipped defaults, and no box.
        QCOMPARE(dialogs.count(QStringLiteral("message")), 0);
        // The colour tells where the settings came from: 0 is in the stored test settings, while
        // 15265004 is in effect when there is no file.
        QCOMPARE(window.vars().FormColor, hadFile ? 0.0 : 15265004.0);

        frmOptions options(window, &window);
        options.cmdSave_Click();
        QCOMPARE(dialogs.count(QStringLiteral("message")), 1);
        const auto* failure = dialogs.last(QStringLiteral("message"));
        QCOMPARE(failure->title, QStringLiteral("Tavik"));
        QCOMPARE(failure->icon, platform::MsgIcon::Critical);
        QCOMPARE(failure->text, underRoot(okSays, root));

        // A second options window for "Cancel", which reads the settings file again. With a file
        // there is nothing to tell and the count stays 1; without one a second box says that the
        // defaults apply.
        frmOptions again(window, &window);
        again.cmdCancel_Click();
        QCOMPARE(dialogs.count(QStringLiteral("message")), cancelSays.isEmpty() ? 1 : 2);
        if (!cancelSays.isEmpty())
            QCOMPARE(dialogs.last(QStringLiteral("message"))->text, underRoot(cancelSays, root));

        // An option set fails for the same cause, and lands nowhere else.
        const int before = dialogs.count(QStringLiteral("message"));
        frmOptions sets(window, &window);
        dialogs.inputAnswers.push_back(QStringLiteral("Night"));
        sets.cmdSaveAs_Click();
        QCOMPARE(dialogs.count(QStringLiteral("message")), before + 1);
        // Cuts the cause out of the warning, between its opening words and "; nothing will be
        // stored". For the row without HOME this leaves "neither HOME nor XDG_CONFIG_HOME names a
        // folder for the settings", which the box has to show in brackets.
        const QString cause = underRoot(warning, root)
                                  .section(QStringLiteral("Tavik: settings: "), 1)
                                  .section(QStringLiteral("; nothing will be stored"), 0, 0);
        const QString setFailure = dialogs.last(QStringLiteral("message"))->text;
        QVERIFY2(setFailure.contains(QStringLiteral("(%1)").arg(cause)), qPrintable(setFailure));
        QVERIFY2(setFailure.contains(QStringLiteral("Nothing was saved under this name.")),
                 qPrintable(setFailure));
        // A set that was not stored must not be offered in the list either.
        QCOMPARE(sets.lstIniFiles()->count(), 0);
        window.close();
    }
    // A stored file must be unchanged to the byte, so neither a launch count nor a window position
    // was written into it. Where there was no file, none may have appeared.
    if (hadFile)
        QCOMPARE(fileBytes(settings), stored);
    else
        QVERIFY(!QFileInfo::exists(settings));
    QCOMPARE(entriesIn(root_->filePath(QStringLiteral("cwd"))), QStringList());
    // Compared with the state noted above, path by path, for files made at the root of the file
    // system.
    for (qsizetype i = 0; i < outside.size(); ++i)
        QCOMPARE(QFileInfo::exists(outside[i]), outsideBefore[i]);
}

QTEST_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
