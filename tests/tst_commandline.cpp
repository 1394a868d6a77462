#include "board/CommandLine.h"
#include "board/MapLoader.h"
#include "support/Files.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QTest>

class TestCommandLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void mapArgumentLoadsAsTheDialogsChoice();
    void unusableMapArgumentLeavesAnEmptyBoard_data();
    void unusableMapArgumentLeavesAnEmptyBoard();
};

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
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("isFolder");
    QTest::newRow("a missing file") << "gone.txt" << false;
    // Unreadable even to root, who reads any file regardless of its permissions.
    QTest::newRow("a folder") << "maps" << true;
}

void TestCommandLine::unusableMapArgumentLeavesAnEmptyBoard()
{
    QFETCH(QString, name);
    QFETCH(bool, isFolder);
    MainWindowFixture f;
    const QString path = QDir(f.folder()).filePath(name);
    if (isFolder)
        QVERIFY(QDir().mkpath(path));
    loadMapArgument(f.window().loader(), path);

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
