/*
 * Plays short scenarios of server log lines, passing time and coach's clicks on a main window,
 * then compares the row timers, the match clock, the player names or the match log with what the
 * scenario should leave. A scenario's settings are INI text joined to the fixture's defaults
 * before the window is built, and its steps are strings whose first letter picks the action. For
 * the table-driven tests a _data function supplies the scenarios, and the test of the same name
 * builds a new window for each. The last two tests look at the followed file itself: a FIFO, and a
 * settings file rewritten while the window is open.
 */
#include "serverlog/ServerLog.h"
#include "support/TestFixture.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Gives five rows, numbered from 1: RA, two YA rows with 25 seconds each, Plain and Mega with 35.
// Two rows share ICO_YA so that a second pickup has somewhere to go, and Plain has no icon code,
// so no pickup can be matched to it.
const QByteArray Map = ":Armour\r\n"
                       "ICO_RA RA : 25\r\n"
                       "ICO_YA YA up : 25\r\n"
                       "ICO_YA YA low : 25\r\n"
                       "Plain : 30\r\n"
                       "ICO_MH Mega : 35\r\n";

// The leading L is the step letter for play(), so this string goes into a step list as it stands.
// The map name matters: a later InitGame is compared with it.
const QString Init = QStringLiteral("L  0:00 InitGame: \\g_gametype\\3\\mapname\\dm6ish");

// A window that follows a log (one that is never written: the tests hand its lines in), with
// the map above loaded.
struct Window {
    // The section argument lands under the [ServerLog] header because that header comes last, so
    // it may hold only keys such as "Rows=off". Whole sections of other names go into more, which
    // is placed before the header.
    explicit Window(const QByteArray& section, const QByteArray& more = {})
        : f(MainWindowFixture::defaultTestSettings() + more + "[ServerLog]\r\nFile=" +
            QFile::encodeName(dir.filePath(QStringLiteral("games.log"))) + "\r\n" + section)
    {
        f.loadMap(Map);
    }

    // L<line>: a log line arrives; W<ms>: time goes by; C: the coach clicks the match clock;
    // R<row>: the coach resets a row with the right button; K<row>: the coach clicks a row.
    void play(const QStringList& steps)
    {
        for (const QString& step : steps) {
            // "W2000" becomes the letter W and the argument "2000". A step needs at least its
            // letter, because the switch reads the first character without a check.
            const QString arg = step.mid(1);
            switch (step[0].toLatin1()) {
            case 'L':
                f.window().serverLog().takeLine(arg.toLatin1());
                break;
            case 'W':
                f.advance(arg.toInt());
                break;
            case 'C':
                // The same click starts a match and pauses a running one, so what C does depends
                // on the steps before it.
                f.startMatch();
                break;
            case 'R':
                f.click(*f.row(arg.toInt()).lblItem, Qt::RightButton);
                break;
            case 'K':
                f.click(*f.row(arg.toInt()).lblItem);
                break;
            default:
                // QFAIL marks the test as failed but returns only from play(); the caller still
                // goes on to its own comparisons.
                QFAIL(qPrintable(QStringLiteral("unknown step ") + step));
            }
        }
    }

    // Joins the timer texts of the rows in map order, so one string shows both which row started
    // and that the others did not.
    QString rows()
    {
        QStringList texts;
        for (int i = 1; i <= f.vars().ItemCount; ++i)
            texts << f.row(i).lblTimer->text();
        return texts.join(u',');
    }

    // Must stay declared before the fixture: members are built in this order, and the fixture's
    // settings text already asks this folder for a path.
    QTemporaryDir dir;
    MainWindowFixture f;
};

} // namespace

class TestServerLog : public QObject
{
    Q_OBJECT
private slots:
    void rows_data();
    void rows();
    void clock_data();
    void clock();
    void playerNames();
    void matchLogTellsServerStarts();
    void hotkeysKeepWorking();
    void fifoIsRefusedAndTheWindowAnswers();
    void settingsReadAgainFollowAnotherFile();
};

void TestServerLog::rows_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("rows");

    const QString idle = QStringLiteral("00:00,00:00,00:00,00:00,00:00");
    // Brings a game to 0:01 with no time played: the second line is not a warm-up and its stamp is
    // one second ahead, so the clock moves to it. The stamps of later steps are reckoned from
    // there.
    const QStringList going{Init, QStringLiteral("L  0:01 Info: ServerInfo length")};
    QTest::newRow("pickup starts the row of its item")
        << QByteArray() << (going + QStringList{"L  0:01 Item: 2 item_armor_body"})
        << "00:25,00:00,00:00,00:00,00:00";
    // Row 2 takes the first pickup and has counted 2 seconds down to 23 when the second pickup
    // finds it busy and takes row 3 with the full 25.
    QTest::newRow("two of an item: the first free row, then the next")
        << QByteArray()
        << (going + QStringList{"L  0:01 Item: 2 item_armor_combat", "W2000",
                                "L  0:03 Item: 1 item_armor_combat"})
        << "00:00,00:23,00:25,00:00,00:00";
    // Both yellow rows are at 23 when the third pickup arrives. Neither is restarted, since the
    // item cannot have come from a spawn that is still counting.
    QTest::newRow("every row of the item counting: a dropped one")
        << QByteArray()
        << (going + QStringList{"L  0:01 Item: 2 item_armor_combat",
                                "L  0:01 Item: 1 item_armor_combat", "W2000",
                                "L  0:03 Item: 3 item_armor_combat"})
        << "00:00,00:23,00:23,00:00,00:00";
    // The quad is an item this map has no row for; the shard and the rockets have no icon code
    // that a row could carry.
    QTest::newRow("items without a row or without a code")
        << QByteArray()
        << (going + QStringList{"L  0:01 Item: 2 item_quad", "L  0:01 Item: 2 item_armor_shard",
                                "L  0:01 Item: 2 ammo_rockets"})
        << idle;
    QTest::newRow("warm-up pickups")
        << QByteArray()
        << QStringList{Init, "L  0:00 Warmup:", "W3000", "L  0:03 Item: 1 item_armor_body"} << idle;
    // With MatchClock=off the log does not start the match, and a pickup starts a row only while
    // the match runs. The red armour row therefore stays at zero although Rows is still on.
    QTest::newRow("pickup while the clock does not run")
        << QByteArray("MatchClock=off\r\n")
        << (going + QStringList{"L  0:01 Item: 1 item_quad", "L  0:01 Item: 1 item_armor_body"})
        << idle;
    QTest::newRow("rows off") << QByteArray("Rows=off\r\n")
                              << (going + QStringList{"L  0:01 Item: 2 item_armor_body"}) << idle;
    // The reset at 32 seconds frees row 5, so the next pickup gets the full 35 again.
    QTest::newRow("a row the coach reset starts again")
        << QByteArray()
        << (going + QStringList{"L  0:01 Item: 2 item_health_mega", "W3000", "R5",
                                "L  0:04 Item: 2 item_health_mega"})
        << "00:00,00:00,00:00,00:00,00:35";
    // The coach's click came first and the row shows 23. The pickup at 0:03 does not set it back
    // to 25.
    QTest::newRow("a row the coach started is counting")
        << QByteArray() << (going + QStringList{"K1", "W2000", "L  0:03 Item: 2 item_armor_body"})
        << "00:23,00:00,00:00,00:00,00:00";
    // The clock stands at 0:01 and 5 seconds pass, which makes 0:06. A line stamped 0:02 is then 4
    // seconds late, and the row starts at 25 - 4 = 21.
    QTest::newRow("a line that came late is back-dated")
        << QByteArray() << (going + QStringList{"W5000", "L  0:02 Item: 2 item_armor_body"})
        << "00:21,00:00,00:00,00:00,00:00";
    QTest::newRow("a pickup right after the game begins starts it")
        << QByteArray() << QStringList{Init, "L  0:00 Item: 2 item_armor_body"}
        << "00:25,00:00,00:00,00:00,00:00";
}

void TestServerLog::rows()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, steps);
    QFETCH(QString, rows);
    Window w(section);
    w.play(steps);
    QCOMPARE(w.rows(), rows);
    // The log never opens a box.
    QCOMPARE(w.f.messageCount(), 0);
}

void TestServerLog::clock_data()
{
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("clock");
    // An empty status means that the match is running.
    QTest::addColumn<QString>("status");

    QTest::newRow("a game without warm-up, after its first second")
        << QByteArray() << QStringList{Init, "W1000"} << "19:59"
        << "";
    QTest::newRow("a game without warm-up, a second on")
        << QByteArray() << QStringList{Init, "W2000"} << "19:58"
        << "";
    QTest::newRow("a warm-up") << QByteArray() << QStringList{Init, "L  0:00 Warmup:", "W5000"}
                               << "20:00"
                               << "Not Started";
    // The stamp goes on at 0:19 after the warm-up, yet the match counts from the InitGame line:
    // one second later the clock shows 19:59, not 19:40.
    QTest::newRow("the game after a warm-up, time going on")
        << QByteArray() << QStringList{Init,          "L  0:00 Warmup:",
                                       "W19000",      "L  0:19 ShutdownGame:",
                                       "L  0:19 ---", "L  0:19 InitGame: \\mapname\\dm6ish",
                                       "W1000"}
        << "19:59"
        << "";
    // Here the stamps start again at 0:00. The result must be the same reckoning from InitGame: 3
    // seconds give 19:57.
    QTest::newRow("the game after a warm-up, time from zero")
        << QByteArray() << QStringList{Init,
                                       "L  0:00 Warmup:",
                                       "W19000",
                                       "L  0:19 ShutdownGame:",
                                       "L  0:00 InitGame: \\mapname\\dm6ish",
                                       "W3000"}
        << "19:57"
        << "";
    // 61 seconds of 20:00 leave 18:59, and the clock keeps that time once the match has ended.
    QTest::newRow("Exit ends the match")
        << QByteArray() << QStringList{Init, "W61000", "L  1:01 Exit: Timelimit hit."} << "18:59"
        << "Match Ended";
    // The new map ends the old match but does not start another, since the rows on the board
    // belong to the map that was loaded.
    QTest::newRow("another map ends the match")
        << QByteArray() << QStringList{Init, "W2000", "L  0:02 InitGame: \\mapname\\dm4ish"}
        << "19:58"
        << "Match Ended";
    QTest::newRow("the same map again restarts it")
        << QByteArray()
        << QStringList{Init, "W2000", "L  0:00 InitGame: \\mapname\\dm6ish", "W1000"} << "19:59"
        << "";
    // The window has counted 3 seconds and the log says 5, so the clock jumps to 20:00 - 0:05 =
    // 19:55. A line of no interest in itself, such as Kill, is enough for that.
    QTest::newRow("the log ahead sets the clock")
        << QByteArray() << QStringList{Init, "W3000", "L  0:05 Kill: 1 2 3"} << "19:55"
        << "";
    QTest::newRow("a line that came late leaves it")
        << QByteArray() << QStringList{Init, "W5000", "L  0:02 Item: 1 item_quad"} << "19:55"
        << "";
    // The line sets the match to 5 whole seconds and drops the 300 ms already counted, so 999 ms
    // later it is still 19:55. With the old fraction kept, 6.299 seconds would show 19:54.
    QTest::newRow("set ahead, then counting on from the line's arrival")
        << QByteArray() << QStringList{Init, "W3000", "W300", "L  0:05 Kill: 1 2 3", "W999"}
        << "19:55"
        << "";
    // The line's stamp is 3 seconds ahead of the paused clock, but the log neither moves the clock
    // nor resumes the match.
    QTest::newRow("the coach's pause holds it")
        << QByteArray() << QStringList{Init, "W1000", "C", "W3000", "L  0:04 Kill: 1 2 3"}
        << "19:59"
        << "Paused";
    QTest::newRow("clock off") << QByteArray("MatchClock=off\r\n")
                               << QStringList{Init, "W3000", "L  0:03 Exit: Fraglimit hit."}
                               << "20:00"
                               << "Not Started";
    // The coach's own match is 5 seconds old when InitGame arrives. The log's game starts over
    // from 20:00.
    QTest::newRow("the coach's start, then the log's game")
        << QByteArray() << QStringList{"C", "W5000", Init, "W1000"} << "19:59"
        << "";
}

void TestServerLog::clock()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, steps);
    QFETCH(QString, clock);
    QFETCH(QString, status);
    Window w(section);
    w.play(steps);
    QCOMPARE(w.f.window().lblMatchTimer().text(), clock);
    QCOMPARE(w.f.window().lblMatchStatus().text(), status);
    QCOMPARE(w.f.messageCount(), 0);
}

void TestServerLog::playerNames()
{
    Window w({});
    // Both lines are for client 0, so the later name replaces the earlier one, without its colour
    // code. Client 1 was never announced and has an empty name.
    w.play({"L  0:10 ClientUserinfoChanged: 0 n\\Nekoyss\\t\\2\\model\\x",
            "L  0:11 ClientUserinfoChanged: 0 n\\^1Neko\\t\\1"});
    QCOMPARE(w.f.window().serverLog().playerName(0), QStringLiteral("Neko"));
    QVERIFY(w.f.window().serverLog().playerName(1).isEmpty());
}

void TestServerLog::matchLogTellsServerStarts()
{
    Window w({}, "[Log]\r\nEnabled=True\r\n");
    // Client 2 has been named and client 5 has not, so only the first pickup can be logged with a
    // player. K3 is the coach's own start, which must carry no server mark.
    w.play({Init, "L  0:00 ClientUserinfoChanged: 2 n\\^4Neko\\t\\1", "W1000",
            "L  0:01 Item: 2 item_armor_body", "L  0:01 Item: 5 item_health_mega", "K3"});
    const QString path = w.f.window().matchLog().currentFile();
    QVERIFY(!path.isEmpty());
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QStringList events;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.isEmpty())
            events << QString::fromUtf8(line.trimmed()).section(u',', 2);
    QCOMPARE(events,
             (QStringList{"row,item,event", ",,match started", "1,RA,started (server) by Neko",
                          "5,MEGA,started (server)", "3,YA LOW,started"}));
}

void TestServerLog::hotkeysKeepWorking()
{
    // The coach's key starts the first yellow row; the log's pickup then takes the second.
    Window w({}, "[Hotkeys]\r\nRow2=Ctrl+Alt+2\r\nMatchClock=F9\r\n");
    // One second into the match the hotkey starts row 2 at 25; another second brings it to 24
    // before the pickup arrives.
    w.play({Init, "W1000"});
    QVERIFY(w.f.keyboard->type(QStringLiteral("Ctrl+Alt+2")));
    w.play({"W1000", "L  0:02 Item: 1 item_armor_combat"});
    QCOMPARE(w.rows(), QStringLiteral("00:00,00:24,00:25,00:00,00:00"));
    // The clock's key pauses the match the log started; a pickup then changes nothing.
    QVERIFY(w.f.keyboard->type(QStringLiteral("F9")));
    // Time and a pickup both arrive during the pause: the yellow rows must hold their 24 and 25,
    // and the red row must stay at zero.
    w.play({"W3000", "L  0:05 Item: 1 item_armor_body"});
    QCOMPARE(w.rows(), QStringLiteral("00:00,00:24,00:25,00:00,00:00"));
    QCOMPARE(w.f.window().lblMatchStatus().text(), QStringLiteral("Paused"));
    QCOMPARE(w.f.messageCount(), 0);
}

void TestServerLog::fifoIsRefusedAndTheWindowAnswers()
{
#ifdef Q_OS_WIN
    QSKIP("Windows has no FIFO to name as a file");
#endif
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("games.log"));
    QProcess mkfifo;
    // A blocking open of a FIFO for reading waits until somebody opens it for writing, and nobody
    // does here. A window that waited for that would never answer.
    mkfifo.start(QStringLiteral("mkfifo"), {fifo});
    QVERIFY(mkfifo.waitForFinished());
    QCOMPARE(mkfifo.exitCode(), 0);
    MainWindowFixture f(MainWindowFixture::defaultTestSettings() +
                        "[ServerLog]\r\nFile=" + QFile::encodeName(fifo) + "\r\n");
    // The refusal comes from the follower's thread, in a box once the event loop has it.
    QTRY_COMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->title, QStringLiteral("Server log"));
    QVERIFY2(f.lastMessage()->text.contains(QStringLiteral("not an ordinary file")),
             qPrintable(f.lastMessage()->text));
    // The window goes on: a map loads, the coach's clicks start the match and a row.
    f.loadMap(Map);
    f.startMatch();
    f.click(*f.row(1).lblItem);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:25"));
    // Still one box: the refusal is not told again while the window is used.
    QCOMPARE(f.messageCount(), 1);
}

void TestServerLog::settingsReadAgainFollowAnotherFile()
{
    Window w({});
    const QString first = w.f.window().serverLog().followedFile();
    QVERIFY(first.endsWith(QStringLiteral("games.log")));
    w.play({Init, "W1000"});
    QFile ini(w.f.settingsPath());
    QVERIFY(ini.open(QIODevice::WriteOnly));
    QVERIFY(ini.write(MainWindowFixture::defaultTestSettings() +
                      "[ServerLog]\r\nFile=other.log\r\nMatchClock=off\r\n") > 0);
    // Closing writes out what QFile has buffered; the window reads the file by its path right
    // after.
    ini.close();
    w.f.window().ReadIniFile();
    // A relative name lies beside the settings file.
    QCOMPARE(w.f.window().serverLog().followedFile(),
             QFileInfo(w.f.settingsPath()).absoluteDir().filePath(QStringLiteral("other.log")));
    // The clock is the coach's now: the log's Exit leaves it running.
    w.play({"L  0:30 Exit: Timelimit hit.", "W1000"});
    // The empty status shows the match that the log started still running after its Exit line,
    // because the settings read again now say MatchClock=off.
    QCOMPARE(w.f.window().lblMatchStatus().text(), QString());
    // Without the section nothing is followed.
    QVERIFY(ini.open(QIODevice::WriteOnly));
    QVERIFY(ini.write(MainWindowFixture::defaultTestSettings()) > 0);
    ini.close();
    w.f.window().ReadIniFile();
    QVERIFY(w.f.window().serverLog().followedFile().isEmpty());
}

QTEST_MAIN(TestServerLog)
#include "tst_serverlog.moc"
