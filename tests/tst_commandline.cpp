#include "app/CommandLine.h"
#include "board/MapLoader.h"
#include "platform/ProgramInfo.h"
#include "platform/SettingsLocation.h"
#include "support/Files.h"
#include "support/TestFixture.h"
#include "support/UnprivilegedScope.h"

#include <QDir>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace
{
// Placeholders of the tables: the folder the program starts in and the maps folder.
QString withFolders(QString text, const QString& current, const QString& maps)
{
    return text.replace(QStringLiteral("CWD"), QDir::toNativeSeparators(current))
        .replace(QStringLiteral("MAPS"), QDir::toNativeSeparators(maps));
}
} // namespace

// Each test starts in a folder of its own, with an empty maps folder (the program's folder
// of a portable copy) unless it makes another.
class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void parse_data();
    void parse();
    void helpShowsHowToNameADashedFile();
    void mapFileIsLookedForInTheMapsFolder_data();
    void mapFileIsLookedForInTheMapsFolder();
    void mapArgumentLoadsAsTheDialogsChoice();
    void unusableMapArgumentLeavesAnEmptyBoard_data();
    void unusableMapArgumentLeavesAnEmptyBoard();

private:
    QString current() const { return root_->filePath(QStringLiteral("cwd")); }
    QString program() const { return root_->filePath(QStringLiteral("program")); }

    std::unique_ptr<QTemporaryDir> root_;
    QString oldCurrent_;
    QByteArray oldDataHome_;
    QByteArray oldConfigHome_;
};

void TestCommandLine::init()
{
    root_ = std::make_unique<QTemporaryDir>();
    QVERIFY(root_->isValid());
    QVERIFY(QDir().mkpath(current()));
    QVERIFY(QDir().mkpath(program()));
    oldCurrent_ = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current()));
    oldDataHome_ = qgetenv("XDG_DATA_HOME");
    oldConfigHome_ = qgetenv("XDG_CONFIG_HOME");
    // Named as the installed program names itself, so the user's folders are those it uses.
    QCoreApplication::setApplicationName(QStringLiteral("tavik"));
    platform::overrideProgramFolder(program());
}

void TestCommandLine::cleanup()
{
    platform::resetSettingsLocation();
    platform::overrideProgramFolder(QString());
    qputenv("XDG_DATA_HOME", oldDataHome_);
    qputenv("XDG_CONFIG_HOME", oldConfigHome_);
    QDir::setCurrent(oldCurrent_);
    root_.reset();
}

void TestCommandLine::parse_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("mapFile"); // relative to the current folder
    QTest::addColumn<bool>("help");
    QTest::addColumn<bool>("version");
    QTest::newRow("nothing") << QStringList{} << true << QString() << false << false;
    QTest::newRow("a map file") << QStringList{"q3dm6.txt"} << true << "q3dm6.txt" << false
                                << false;
    QTest::newRow("a map file in another folder")
        << QStringList{"../maps/q3dm6.txt"} << true << "../maps/q3dm6.txt" << false << false;
    // The desktop hands over file names as they are, dashes and blanks included.
    QTest::newRow("a map named like an option, after --")
        << QStringList{"--", "-v.txt"} << true << "-v.txt" << false << false;
    QTest::newRow("a name with blanks")
        << QStringList{"my maps/dm 6.txt"} << true << "my maps/dm 6.txt" << false << false;
    QTest::newRow("--help") << QStringList{"--help"} << true << QString() << true << false;
    QTest::newRow("-h") << QStringList{"-h"} << true << QString() << true << false;
    QTest::newRow("--help-all") << QStringList{"--help-all"} << true << QString() << true << false;
    QTest::newRow("--version") << QStringList{"--version"} << true << QString() << false << true;
    QTest::newRow("-v") << QStringList{"-v"} << true << QString() << false << true;
    QTest::newRow("two map files")
        << QStringList{"a.txt", "b.txt"} << false << QString() << false << false;
    QTest::newRow("an unknown option")
        << QStringList{"--fullscreen"} << false << QString() << false << false;
    // Before Qt has taken its own options they are unknown here; help and version are
    // still answered, without a display.
    QTest::newRow("-platform xcb --help")
        << QStringList{"-platform", "xcb", "--help"} << false << QString() << true << false;
    QTest::newRow("-display :0 --version")
        << QStringList{"-display", ":0", "--version"} << false << QString() << false << true;
    QTest::newRow("-platform xcb alone")
        << QStringList{"-platform", "xcb"} << false << QString() << false << false;
}

void TestCommandLine::parse()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, ok);
    QFETCH(QString, mapFile);
    QFETCH(bool, help);
    QFETCH(bool, version);
    CommandLine commandLine;
    arguments.prepend(QStringLiteral("tavik"));
    QCOMPARE(commandLine.parse(arguments), ok);
    QCOMPARE(commandLine.errorText().isEmpty(), ok);
    const QString expected =
        mapFile.isEmpty() ? QString() : QDir::cleanPath(QDir::current().absoluteFilePath(mapFile));
    QCOMPARE(commandLine.mapFile(), expected);
    QCOMPARE(commandLine.asksForHelp(), help);
    QCOMPARE(commandLine.asksForVersion(), version);
}

void TestCommandLine::helpShowsHowToNameADashedFile()
{
    CommandLine commandLine;
    QVERIFY(commandLine.parse({QStringLiteral("tavik"), QStringLiteral("--help")}));
    const QString help = commandLine.helpText();
    QVERIFY2(help.contains(QStringLiteral("[[--] map]")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("tavik -- -rf.txt")), qPrintable(help));
    QVERIFY2(help.contains(QStringLiteral("maps folder")), qPrintable(help));
}

void TestCommandLine::mapFileIsLookedForInTheMapsFolder_data()
{
    QTest::addColumn<bool>("installed");    // else portable: the maps folder is the program's
    QTest::addColumn<QString>("argument");  // "ROOT" stands for the temporary folder
    QTest::addColumn<QStringList>("files"); // made under CWD/ or MAPS/
    QTest::addColumn<QString>("expected");
    QTest::newRow("only in the current folder")
        << false << "dm6.txt" << QStringList{"CWD/dm6.txt"} << "CWD/dm6.txt";
    QTest::newRow("only in the maps folder")
        << false << "dm6.txt" << QStringList{"MAPS/dm6.txt"} << "MAPS/dm6.txt";
    QTest::newRow("in both: the current folder's")
        << false << "dm6.txt" << QStringList{"CWD/dm6.txt", "MAPS/dm6.txt"} << "CWD/dm6.txt";
    // The name the error then gives is the one typed, in the folder it was typed in.
    QTest::newRow("in neither: the current folder's name")
        << false << "dm6.txt" << QStringList{} << "CWD/dm6.txt";
    QTest::newRow("a relative path with a folder, in the maps folder")
        << false << "ctf/q3ctf1.txt" << QStringList{"MAPS/ctf/q3ctf1.txt"} << "MAPS/ctf/q3ctf1.txt";
    QTest::newRow("a name that starts with a dash, in the maps folder")
        << false << "-rf.txt" << QStringList{"MAPS/-rf.txt"} << "MAPS/-rf.txt";
    QTest::newRow("an absolute path is taken as it is")
        << false << "ROOT/elsewhere/dm6.txt" << QStringList{"MAPS/dm6.txt"}
        << "ROOT/elsewhere/dm6.txt";
    // The folder that "Load Map" opens for an installed copy, filled with the samples.
    QTest::newRow("an installed copy: the user's maps folder")
        << true << "dm6.txt" << QStringList{"MAPS/dm6.txt"} << "MAPS/dm6.txt";
}

void TestCommandLine::mapFileIsLookedForInTheMapsFolder()
{
    QFETCH(bool, installed);
    QFETCH(QString, argument);
    QFETCH(QStringList, files);
    QFETCH(QString, expected);
    if (installed) {
        const QString prefix = root_->filePath(QStringLiteral("usr"));
        QVERIFY(writeFileBytesMakingFolder(prefix + QStringLiteral("/share/tavik/maps/dm6.txt"),
                                           "Rail : 5\r\n"));
        QVERIFY(QDir().mkpath(prefix + QStringLiteral("/bin")));
        platform::overrideProgramFolder(prefix + QStringLiteral("/bin"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(root_->filePath(QStringLiteral("config"))));
        qputenv("XDG_DATA_HOME", QFile::encodeName(root_->filePath(QStringLiteral("data"))));
    }
    platform::decideSettingsLocation();
    const QString maps = platform::mapsFolder();
    if (installed) {
        QCOMPARE(maps, root_->filePath(QStringLiteral("data/tavik/maps")));
        files.clear(); // the first run copied the sample there
    }
    auto place = [&](QString text) {
        return text.replace(QStringLiteral("CWD"), current())
            .replace(QStringLiteral("MAPS"), maps)
            .replace(QStringLiteral("ROOT"), root_->path());
    };
    for (const QString& file : files)
        QVERIFY(writeFileBytesMakingFolder(place(file), "Rail : 5\r\n"));

    CommandLine commandLine;
    QVERIFY(commandLine.parse({QStringLiteral("tavik"), QStringLiteral("--"), place(argument)}));
    QCOMPARE(commandLine.mapArgument(), place(argument));
    QCOMPARE(commandLine.mapFile(), place(expected));
}

void TestCommandLine::mapArgumentLoadsAsTheDialogsChoice()
{
    MainWindowFixture f;
    const QString path = QDir(f.folder()).filePath(QStringLiteral("dm6.txt"));
    QVERIFY(writeFileBytes(path, ":Armour\r\nICO_RA : 25\r\nICO_MH Mega : 35\r\n"));
    loadMapArgument(f.window().loader(), path);
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.window().lblMapName(0).text(), QStringLiteral("dm6"));
    QCOMPARE(f.window().lblMapName(1).text(), QStringLiteral("dm6"));
    QCOMPARE(int(f.vars().ItemCount), 2);
    QCOMPARE(f.window().sizeTwips().height(), 600 + 400 + 2 * 350 + 500);
}

void TestCommandLine::unusableMapArgumentLeavesAnEmptyBoard_data()
{
    QTest::addColumn<QString>("argument"); // relative to the current folder, or MAPS/...
    QTest::addColumn<QString>("kind");     // what lies there
    QTest::addColumn<QString>("warning");  // on standard error, beside the box
    QTest::newRow("a missing file, named by its path")
        << "MAPS/gone.txt"
        << "nothing"
        << "Tavik: map file MAPS/gone.txt: there is no such file; the board stays empty.";
    // Both folders that were looked in are named.
    QTest::newRow("a name that is in neither folder")
        << "gone.txt"
        << "nothing"
        << "Tavik: map file gone.txt: there is no such file in the current folder (CWD) nor in "
           "the maps folder (MAPS); the board stays empty.";
    // Unreadable even to root, who reads any file regardless of its permissions.
    QTest::newRow("a folder") << "MAPS/maps"
                              << "folder"
                              << "Tavik: map file MAPS/maps: it is a folder; the board stays "
                                 "empty.";
    QTest::newRow("a file its user may not read")
        << "locked.txt"
        << "unreadable"
        << "Tavik: map file CWD/locked.txt: Permission denied; the board stays empty.";
    // Not "no such file": the file is there, behind a folder that may not be entered.
    QTest::newRow("a file in a folder its user may not enter")
        << "closed/dm6.txt"
        << "closed folder"
        << "Tavik: map file CWD/closed/dm6.txt: Permission denied; the board stays empty.";
}

void TestCommandLine::unusableMapArgumentLeavesAnEmptyBoard()
{
    QFETCH(QString, argument);
    QFETCH(QString, kind);
    QFETCH(QString, warning);
    MainWindowFixture f;
    // The fixture's folder is the program's, so the maps folder of a portable copy.
    const QString maps = f.folder();
    QCOMPARE(platform::mapsFolder(), maps);
    argument.replace(QStringLiteral("MAPS"), maps);
    const QString path = QDir(current()).absoluteFilePath(argument);
    if (kind == QLatin1String("folder"))
        QVERIFY(QDir().mkpath(path));
    if (kind == QLatin1String("unreadable")) {
        QVERIFY(writeFileBytes(path, ":Armour\r\nICO_RA : 25\r\n"));
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    if (kind == QLatin1String("closed folder")) {
        QVERIFY(writeFileBytesMakingFolder(path, ":Armour\r\nICO_RA : 25\r\n"));
        QVERIFY(QFile::setPermissions(QFileInfo(path).path(), QFileDevice::Permissions()));
    }
    CommandLine commandLine;
    QVERIFY(commandLine.parse({QStringLiteral("tavik"), argument}));
    QTest::ignoreMessage(QtWarningMsg, qPrintable(withFolders(warning, current(), maps)));
    {
        // Root reads any file; the user nobody, who owns the test folder now, does not.
        std::optional<UnprivilegedScope> asUser;
        if (kind == QLatin1String("unreadable") || kind == QLatin1String("closed folder")) {
            asUser.emplace(root_->path());
            QVERIFY2(asUser->ok(), "cannot act as the user nobody in the test folder");
        }
        loadMapArgument(f.window().loader(), commandLine);
    }

    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->title, QStringLiteral("WTF ?!"));
    QCOMPARE(f.lastMessage()->text,
             QStringLiteral("An error occured when reading file (wrong file format ?)\r\n"
                            "Failed while reading line  0 :\r\n"));
    QCOMPARE(f.lastMessage()->icon, platform::MsgIcon::Critical);
    QCOMPARE(int(f.vars().ItemCount), 0);
    QCOMPARE(int(f.vars().CategoryCount), 0);
    QCOMPARE(f.window().sizeTwips(), QSize(2050, 700));
    // The program goes on: a map chosen afterwards loads.
    f.loadMap("Rail : 5\r\n");
    QCOMPARE(int(f.vars().ItemCount), 1);
}

QTEST_MAIN(TestCommandLine)
#include "tst_commandline.moc"
