/*
 * Plays matches on the main window under a scripted clock and checks the CSV file that the match
 * log leaves in the logs folder. In the window tests the settings come first, then a map, then the
 * match start, which opens the file, and after it the row and clock events that add lines. A
 * replaced log clock or file opener must be in place before the start, because the file name and
 * the first lines are made at that moment. The last tests need no window: they hold the functions
 * that build names and lines against tables of input and expected output.
 */
#include "matchlog/LogText.h"
#include "matchlog/MatchLog.h"
#include "support/FileSizeLimit.h"
#include "support/Files.h"
#include "support/TestFixture.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTest>

namespace
{

// The wall time that stands for zero on the fixture's clock. Expected file names and line
// beginnings repeat it as literals, such as "2025-05-17_20-30-00_", so a change here has to be
// made in those too.
const QDateTime Base(QDate(2025, 5, 17), QTime(20, 30, 0));

// Puts the section after the given settings, which must therefore end with a line break, or the
// header would join their last line. The log lines bring their own "\r\n" as well. An empty
// argument would still leave a bare [Log] section.
QByteArray withLog(const QByteArray& log,
                   QByteArray settings = MainWindowFixture::defaultTestSettings())
{
    return settings + "[Log]\r\n" + log;
}

// A folder that does not exist gives an empty list, so an empty result does not tell whether the
// folder was made. The order is by name, which is the order of time only while the names differ in
// their time part.
QStringList logFiles(const MainWindowFixture& f)
{
    return QDir(f.folder() + QStringLiteral("/logs")).entryList(QDir::Files, QDir::Name);
}

// The lines a log must hold, each taken from the window's labels the moment its event is
// played: the scripted wall clock, the match clock as shown, the row and its name as shown.
class ExpectedLog
{
public:
    explicit ExpectedLog(MainWindowFixture& f) : f_(f) {}

    // Reads the clock and the labels at the call, so it must come after its event and before the
    // fixture moves on. Row 0 stands for an event of the match itself: no row is looked up, and
    // the row and item fields stay empty, as in ",20:00,,,match started".
    void add(int row, const QString& event)
    {
        const QString name = row ? f_.row(row).lblItem->text().trimmed() : QString();
        text_ +=
            csvLine({logTime(Base.addMSecs(f_.clock.now())), f_.window().lblMatchTimer().text(),
                     row ? QString::number(row) : QString(), name, event});
    }
    // The header is put in front at each call and never stored, so the text can be compared after
    // any event, not just at the end.
    QByteArray text() const { return "time,match clock,row,item,event\r\n" + text_; }

private:
    // Only a reference is kept, so the fixture has to outlive this object.
    MainWindowFixture& f_;
    QByteArray text_;
};

// Runs the clock tick by tick until the condition holds, so the time is that of the tick.
template <class Condition> void runUntil(MainWindowFixture& f, Condition done)
{
    // The condition is tested before each step, so one that already holds moves no time. The bound
    // keeps a condition that never comes true from hanging the test; the loop then ends quietly
    // and the checks after it have to notice.
    for (int i = 0; i < 100000 && !done(); ++i)
        f.clock.advanceTo(f.clock.nextDue());
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table whose rows
// the slot of the same name then runs one by one. Tests that need a window build their own
// fixture, so no file or setting passes from one to the next.
class TestMatchLog : public QObject
{
    Q_OBJECT
private slots:
    void scriptedMatch();
    void offUntilTurnedOn_data();
    void offUntilTurnedOn();
    void turnedOnAndOffWhenSettingsAreReadAgain();
    void mapLoadEndsTheFile();
    void everyMapLoadStartsANewFile_data();
    void everyMapLoadStartsANewFile();
    void matchesOfOneSecondGetAFileEach();
    void folderCannotBeMade();
    void writesFail();
    void fullDiskKeepsLinesWhole();
    void linkWithTheFileNameIsPassedBy_data();
    void linkWithTheFileNameIsPassedBy();
    void namesAreUtf8AndStayText();
    void fileSafeMapNames_data();
    void fileSafeMapNames();
    void csvLines_data();
    void csvLines();
    void logLines_data();
    void logLines();
};

void TestMatchLog::scriptedMatch()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    // Ties the log's wall time to the fixture's clock: advancing by 1500 ms moves the logged time
    // by 1.5 seconds. ExpectedLog adds up the same two values, which lets whole lines be compared,
    // milliseconds included.
    f.services.logClock = [&f] { return Base.addMSecs(f.clock.now()); };
    f.loadMap("Rail : 10\r\nQuad : 30\r\nMega : 35", QStringLiteral("q3dm17.txt"));
    ExpectedLog expected(f);

    f.startMatch();
    expected.add(0, "match started");
    // The name is written out here rather than built with logFileName, so this test also pins its
    // form: date, time, then the map's file name without ".txt".
    const QString file = f.folder() + QStringLiteral("/logs/2025-05-17_20-30-00_q3dm17.csv");
    QCOMPARE(logFiles(f), QStringList{QFileInfo(file).fileName()});
    // Rows start between the clock's ticks, so no reading depends on the order of two ticks.
    f.advance(1500);
    f.click(*f.row(1).lblItem);
    expected.add(1, "started");
    // Each line is in the file as soon as its event is played; the name is the row's as the
    // board shows it, without the blanks around it.
    QCOMPARE(fileBytes(file), expected.text());
    // After 1.5 seconds the match clock has ticked once, from 20:00 to 19:59, and the map's "Rail"
    // is shown as "RAIL". This literal guards against the labels and the log being wrong in the
    // same way.
    QVERIFY(fileBytes(file).endsWith(",19:59,1,RAIL,started\r\n"));
    f.advance(2000);
    // On a counting row the press and the release are events of their own: the press holds the
    // countdown and the release lets it go on. That is why they are played apart here, while a
    // click on an idle row gives the single event "started".
    f.press(*f.row(1).lblItem);
    expected.add(1, "held");
    f.release(*f.row(1).lblItem);
    expected.add(1, "resumed");
    f.click(*f.row(2).lblItem);
    expected.add(2, "started");
    f.advance(500);
    f.click(*f.row(2).lblItem, Qt::RightButton);
    expected.add(2, "reset");
    f.advance(1000);
    // The same call starts, pauses or resumes, depending on the state of the match. This one meets
    // a going match and pauses it, the next one resumes it.
    f.startMatch();
    expected.add(0, "match paused");
    // Clicks the paused match refuses, and a press on an idle row, are no events.
    f.click(*f.row(2).lblItem);
    f.click(*f.row(1).lblItem);
    f.advance(3000);
    f.startMatch();
    expected.add(0, "match resumed");
    f.click(*f.row(3).lblItem);
    expected.add(3, "started");
    // Stepping from tick to tick stops the clock at the very tick that brings the row to zero. A
    // fixed advance could run past it, and the expected line would then carry a later time than
    // the logged one.
    runUntil(f, [&] { return f.row(1).lblTimer->text() == QStringLiteral("00:00"); });
    expected.add(1, "back");
    f.advance(500);
    // Shortens the match to five more seconds. Mega, started with 35 seconds when the match was
    // resumed, is still counting when the match ends, which the lines after the end depend on.
    f.window().setMatchTimerText(QStringLiteral("00:05"));
    runUntil(f, [&] { return !f.window().timerMatch().isRunning(); });
    expected.add(0, "match ended");
    // After the end the rows still counting come back, and resets are still the coach's.
    runUntil(f, [&] { return f.row(3).lblTimer->text() == QStringLiteral("00:00"); });
    expected.add(3, "back");
    f.advance(700);
    f.click(*f.row(1).lblItem, Qt::RightButton);
    expected.add(1, "reset");

    QCOMPARE(QString::fromUtf8(fileBytes(file)), QString::fromUtf8(expected.text()));

    // The next match is a file of its own; the first one keeps exactly its match.
    f.advance(2000);
    // Taken before the start because the file is named after the second in which the match begins.
    const qint64 secondStart = f.clock.now();
    f.startMatch();
    const QString second = logFileName(Base.addMSecs(secondStart), QStringLiteral("q3dm17"));
    // The second match starts later, so its name also sorts after the first.
    QCOMPARE(logFiles(f), (QStringList{QFileInfo(file).fileName(), second}));
    QCOMPARE(QString::fromUtf8(fileBytes(file)), QString::fromUtf8(expected.text()));
    QVERIFY(fileBytes(f.folder() + "/logs/" + second).endsWith(",20:00,,,match started\r\n"));
}

void TestMatchLog::offUntilTurnedOn_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<int>("boxes");
    QTest::newRow("no section") << MainWindowFixture::defaultTestSettings() << 0;
    QTest::newRow("Enabled=False") << withLog("Enabled=False\r\n") << 0;
    QTest::newRow("empty Enabled") << withLog("Enabled=\r\n") << 0;
    // A value that is neither True nor False leaves the log off, as the rows above do, but is the
    // one case here that brings up a message box.
    QTest::newRow("Enabled=on is reported") << withLog("Enabled=on\r\n") << 1;
}

void TestMatchLog::offUntilTurnedOn()
{
    QFETCH(QByteArray, settings);
    QFETCH(int, boxes);
    MainWindowFixture f(settings);
    f.loadMap("Rail : 3");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    // 1300 seconds outlast both the 3 seconds of the row and the 1200 seconds of a 20:00 match.
    // Start, return of the row and end of the match have all passed by now, and none of them may
    // create the folder.
    f.advance(1300000);
    QVERIFY(!QFileInfo::exists(f.folder() + QStringLiteral("/logs")));
    QCOMPARE(f.messageCount(), boxes);
    if (boxes) {
        QCOMPARE(f.lastMessage()->title, QStringLiteral("Match log"));
        QCOMPARE(f.lastMessage()->text,
                 QStringLiteral("The match log setting of Tavik.ini is not in use:\n\nEnabled=on "
                                "is neither True nor False; no match log is written."));
    }
    // The same settings read a second time must not bring the message up again, so the count stays
    // at 0 or 1.
    f.window().ReadIniFile();
    QCOMPARE(f.messageCount(), boxes);
}

void TestMatchLog::turnedOnAndOffWhenSettingsAreReadAgain()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    QFile ini(f.settingsPath());
    // Appending adds the section to settings that had none. The window takes no notice until
    // ReadIniFile is called.
    QVERIFY(ini.open(QIODevice::Append));
    ini.write("[Log]\r\nEnabled=True\r\n");
    ini.close();
    f.window().ReadIniFile();
    // Turned on during a match, the log begins with the next one.
    f.click(*f.row(1).lblItem);
    QVERIFY(logFiles(f).isEmpty());
    // One tick from 00:01 ends the match, so the startMatch that follows begins a new one. Without
    // this it would pause the going match, and no file would be opened.
    f.window().setMatchTimerText(QStringLiteral("00:01"));
    f.advance(1000);
    f.startMatch();
    // The row still counts from the click in the first match, so this reset is a real event and
    // becomes the third line of the file.
    f.click(*f.row(1).lblItem, Qt::RightButton);
    QCOMPARE(logFiles(f).size(), 1);
    // The path has to be kept now, because currentFile is empty once the log is turned off.
    const QString path = f.window().matchLog().currentFile();
    QVERIFY(!path.isEmpty());

    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ini.write(withLog("Enabled=False\r\n"));
    ini.close();
    f.window().ReadIniFile();
    // Turning off works at once, in the middle of a match, unlike turning on, which waits for the
    // next start.
    QVERIFY(f.window().matchLog().currentFile().isEmpty());
    const QByteArray before = fileBytes(path);
    f.startMatch();
    f.click(*f.row(1).lblItem);
    QCOMPARE(fileBytes(path), before);
    QCOMPARE(before.count("\r\n"), 3); // the header, the start and the reset
}

void TestMatchLog::mapLoadEndsTheFile()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    f.loadMap("Rail : 30", QStringLiteral("first.txt"));
    f.startMatch();
    f.click(*f.row(1).lblItem);
    const QString first = f.window().matchLog().currentFile();
    f.loadMap("Quad : 30", QStringLiteral("second.txt"));
    // The new board's rows are no part of the first match.
    f.click(*f.row(1).lblItem, Qt::RightButton);
    QVERIFY(f.window().matchLog().currentFile().isEmpty());
    // Header, match start and the click on Rail make three line ends. A fourth would mean that the
    // click on the Quad board had reached the old file.
    QCOMPARE(fileBytes(first).count("\r\n"), 3);
    f.startMatch();
    QVERIFY(f.window().matchLog().currentFile().endsWith(QStringLiteral("_second.csv")));
    QCOMPARE(logFiles(f).size(), 2);
}

void TestMatchLog::everyMapLoadStartsANewFile_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("another map") << QByteArray("Quad : 30") << QStringLiteral("other.txt");
    QTest::newRow("the same map again") << QByteArray("Rail : 30") << QStringLiteral("dm.txt");
    // A load that breaks off at a bad line has to end the file just as a complete load does.
    QTest::newRow("the same map, now failing on its second line")
        << QByteArray("Rail : 30\r\nQuad : soon") << QStringLiteral("dm.txt");
}

void TestMatchLog::everyMapLoadStartsANewFile()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, fileName);
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    // With a moving clock the second match starts 3.5 seconds after the first (1500 + 1000 + 1000
    // ms). The two names therefore differ in their time even when the map name is the same, and no
    // number is needed to tell them apart.
    f.services.logClock = [&f] { return Base.addMSecs(f.clock.now()); };
    f.loadMap("Rail : 30", QStringLiteral("dm.txt"));
    f.startMatch();
    f.advance(1500);
    f.click(*f.row(1).lblItem);
    const QString first = f.window().matchLog().currentFile();
    const QByteArray firstMatch = fileBytes(first);
    QCOMPARE(firstMatch.count("\r\n"), 3);

    f.advance(1000);
    f.loadMap(map, fileName);
    QVERIFY(f.window().matchLog().currentFile().isEmpty());
    // The new board's rows are no part of the first match, whatever the map is called.
    f.click(*f.row(1).lblItem, Qt::RightButton);
    QCOMPARE(fileBytes(first), firstMatch);

    f.advance(1000);
    f.startMatch();
    const QString second = f.window().matchLog().currentFile();
    QVERIFY(!second.isEmpty());
    QVERIFY(second != first);
    QCOMPARE(logFiles(f).size(), 2);
    QVERIFY(fileBytes(second).endsWith(",,,match started\r\n"));
    QCOMPARE(fileBytes(first), firstMatch);
}

void TestMatchLog::matchesOfOneSecondGetAFileEach()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    // The log's clock stands still while the fixture's goes on, so the second match, started a
    // second later, asks for the name of the first. It must get a "-2" before the extension
    // instead of overwriting or extending that file.
    f.services.logClock = [] { return Base; };
    f.loadMap("Rail : 30", QStringLiteral("dm.txt"));
    f.startMatch();
    f.window().setMatchTimerText(QStringLiteral("00:01"));
    f.advance(1000);
    f.startMatch();
    // The later file comes first in the list because "-" sorts before ".".
    QCOMPARE(logFiles(f), (QStringList{QStringLiteral("2025-05-17_20-30-00_dm-2.csv"),
                                       QStringLiteral("2025-05-17_20-30-00_dm.csv")}));
    QVERIFY(fileBytes(f.window().matchLog().currentFile()).endsWith("match started\r\n"));
}

void TestMatchLog::folderCannotBeMade()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    // A file where the folder should be: no one can make the folder, root included.
    QFile blocker(f.folder() + QStringLiteral("/logs"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    f.loadMap("Rail : 3\r\nQuad : 30");
    // ignoreMessage swallows one matching warning and fails the test if none comes; failOnWarning
    // below turns any further one into a failure. Together they demand exactly one warning,
    // however many events follow. Both must be set before the start, which gives the warning.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                             "^Tavik: match log: the folder .*logs cannot be made; the match "
                             "goes on without it\\.$")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("match log")));
    f.startMatch();
    f.click(*f.row(1).lblItem);
    f.click(*f.row(2).lblItem);
    // Long enough for the 3 seconds of Rail to run out, so a row coming back is also played
    // without a log. The two calls after it pause and resume the match.
    f.advance(4000);
    f.startMatch();
    f.startMatch();
    // A log that fails must not touch the game: the rows count as usual, and the trouble goes to
    // the warning output, not to a message box in the middle of a match.
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:00"));
    QVERIFY(f.row(2).timerItem->isRunning());
    QCOMPARE(f.messageCount(), 0);
}

void TestMatchLog::writesFail()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    // A device that takes no byte, as a full disk.
    f.services.openLogFile = [](const QString&, QString& why) -> std::unique_ptr<QIODevice> {
        // The Linux device that opens like a file but refuses each write for lack of space.
        // Opening succeeds, so the failure only shows when the first bytes are written.
        auto full = std::make_unique<QFile>(QStringLiteral("/dev/full"));
        // Unbuffered, so that the write itself reports the error. With a buffer QFile would take
        // the bytes and fail only at a later flush.
        if (!full->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            why = full->errorString();
            return nullptr;
        }
        return full;
    };
    f.loadMap("Rail : 3\r\nQuad : 30");
    // Here not even the beginning of the file can be written, so the log is given up for this
    // match and the text says "goes on without it". fullDiskKeepsLinesWhole covers the other case,
    // where a file already begun stays in use.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                             "^Tavik: match log: .*\\.csv cannot be written: .+; the match "
                             "goes on without it\\.$")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("match log")));
    f.startMatch();
    f.click(*f.row(1).lblItem);
    f.click(*f.row(2).lblItem);
    f.advance(4000);
    f.click(*f.row(2).lblItem, Qt::RightButton);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:00"));
    QCOMPARE(f.row(2).lblTimer->text(), QStringLiteral("00:00"));
    QVERIFY(f.window().timerMatch().isRunning());
}

void TestMatchLog::fullDiskKeepsLinesWhole()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    f.services.logClock = [] { return Base; };
    f.loadMap("Rail : 30\r\nQuad : 30\r\nMega : 35", QStringLiteral("dm.txt"));
    f.startMatch();
    const QString path = f.window().matchLog().currentFile();
    const QByteArray before = fileBytes(path);
    QCOMPARE(before.count("\r\n"), 2);
    // Two lines are lost below but only one warning is allowed: ignoreMessage takes the first, and
    // failOnWarning would catch a second.
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral(
                             "^Tavik: match log: .*dm\\.csv cannot be written: File too large; "
                             "the lines that cannot be written are left out, the match goes "
                             "on\\.$")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("match log")));
    {
        // Room for a part of the next line only, as on a disk that fills up within it.
        const FileSizeLimit limit(before.size() + 10);
        // The ten bytes of room would hold just "2025-05-17", the beginning of the next line. If
        // the limit could not be set, the clicks would be logged in full and the test would prove
        // nothing, hence this check.
        QVERIFY(limit.ok());
        f.click(*f.row(1).lblItem);
        f.click(*f.row(2).lblItem);
        QCOMPARE(fileBytes(path), before);
    }
    QVERIFY(f.row(1).timerItem->isRunning());
    // With room again, the next line begins where the last whole one ended.
    f.click(*f.row(3).lblItem);
    // The lines of the two lost clicks are missing as a whole, with no fragment between the old
    // text and the new line. No time has passed since the start, so the match clock still reads
    // 20:00.
    QCOMPARE(fileBytes(path),
             before + csvLine({logTime(Base), QStringLiteral("20:00"), QStringLiteral("3"),
                               QStringLiteral("MEGA"), QStringLiteral("started")}));
}

void TestMatchLog::linkWithTheFileNameIsPassedBy_data()
{
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("targetExists");
    QTest::addColumn<QString>("expected");
    // QFileInfo::exists says false for a link without a target, so a name can look free although a
    // link holds it. This row and the next cover that case.
    QTest::newRow("dangling link")
        << QStringList{QStringLiteral("dm.csv")} << false << QStringLiteral("dm-2.csv");
    QTest::newRow("dangling links of the first two names")
        << QStringList{QStringLiteral("dm.csv"), QStringLiteral("dm-2.csv")} << false
        << QStringLiteral("dm-3.csv");
    QTest::newRow("link to a file of someone else")
        << QStringList{QStringLiteral("dm.csv")} << true << QStringLiteral("dm-2.csv");
}

void TestMatchLog::linkWithTheFileNameIsPassedBy()
{
    QFETCH(QStringList, links);
    QFETCH(bool, targetExists);
    QFETCH(QString, expected);
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    f.services.logClock = [] { return Base; };
    const QString logs = f.folder() + QStringLiteral("/logs/");
    const QString prefix = QStringLiteral("2025-05-17_20-30-00_");
    const QString target = f.folder() + QStringLiteral("/elsewhere.txt");
    QVERIFY(QDir().mkpath(logs));
    if (targetExists)
        QVERIFY(writeFileBytes(target, "kept\n"));
    // QFile::link takes the target first and the name of the new link second. The log folder is
    // made beforehand so that the links are waiting when the match starts.
    for (const QString& link : links)
        QVERIFY(QFile::link(target, logs + prefix + link));
    QTest::failOnWarning(QRegularExpression(QStringLiteral("match log")));
    f.loadMap("Rail : 30", QStringLiteral("dm.txt"));
    f.startMatch();
    f.click(*f.row(1).lblItem);

    QCOMPARE(f.window().matchLog().currentFile(), logs + prefix + expected);
    QCOMPARE(fileBytes(logs + prefix + expected).count("\r\n"), 3);
    // Nothing is written through a link.
    QCOMPARE(QFileInfo::exists(target), targetExists);
    if (targetExists)
        QCOMPARE(fileBytes(target), QByteArray("kept\n"));
    for (const QString& link : links)
        QVERIFY(QFileInfo(logs + prefix + link).isSymLink());
}

// The byte \xe9 is not valid UTF-8 in this place; it has to be read as "é", shown in capitals as
// "É" and logged as the two bytes C3 89. The clock stands still and no time is advanced, so all
// lines begin alike.
void TestMatchLog::namesAreUtf8AndStayText()
{
    MainWindowFixture f(withLog("Enabled=True\r\n"));
    f.services.logClock = [] { return Base; };
    // A map written in a Western 8-bit code page, its items named as a spreadsheet's formulas.
    f.loadMap("M\xe9ga : 35\r\n=1+1 : 30\r\n+HYPERLINK(\"x\";B1) : 30\r\n@SUM(A1) : 25\r\n"
              "-RA : 25",
              QStringLiteral("\u00c9t\u00e9.txt"));
    f.startMatch();
    for (int row = 1; row <= 5; ++row)
        f.click(*f.row(row).lblItem);
    QCOMPARE(logFiles(f), QStringList{QStringLiteral("2025-05-17_20-30-00_\u00c9t\u00e9.csv")});
    // The common beginning of each line. In the row named +HYPERLINK the apostrophe goes in first;
    // the field is then put in quotes because of the quotes inside it, which are doubled.
    const QByteArray at = "2025-05-17 20:30:00.000,20:00,";
    // UTF-8 from the first byte on, without a byte order mark, so the header stays plain.
    QCOMPARE(fileBytes(f.window().matchLog().currentFile()),
             "time,match clock,row,item,event\r\n" + at + ",,match started\r\n" + at +
                 "1,M\xc3\x89GA,started\r\n" + at + "2,'=1+1,started\r\n" + at +
                 "3,\"'+HYPERLINK(\"\"X\"\";B1)\",started\r\n" + at + "4,'@SUM(A1),started\r\n" +
                 at + "5,'-RA,started\r\n");
}

void TestMatchLog::fileSafeMapNames_data()
{
    QTest::addColumn<QString>("map");
    QTest::addColumn<QString>("safe");
    QTest::newRow("plain") << "q3dm17"
                           << "q3dm17";
    // The blank and the bracket next to it become one underscore, not two, and the closing bracket
    // at the end leaves none.
    QTest::newRow("blanks and brackets") << "The Longest Yard (q3dm17)"
                                         << "The_Longest_Yard_q3dm17";
    QTest::newRow("folder steps") << "../../etc/passwd"
                                  << "etc_passwd";
    QTest::newRow("characters Windows refuses") << "a<b>c:d\"e|f?g*h\\i"
                                                << "a_b_c_d_e_f_g_h_i";
    QTest::newRow("letters of other scripts")
        << QStringLiteral("Überkeller-Ярд") << QStringLiteral("Überkeller-Ярд");
    QTest::newRow("leading dot") << ".hidden"
                                 << "hidden";
    QTest::newRow("trailing dot and blank") << "map. "
                                            << "map";
    QTest::newRow("control characters") << "a\tb\r\nc"
                                        << "a_b_c";
    QTest::newRow("nothing left") << "( ** )"
                                  << "map";
    QTest::newRow("empty") << ""
                           << "map";
    QTest::newRow("no map loaded") << "( load a map )"
                                   << "load_a_map";
    QTest::newRow("long") << QString(100, u'x') << QString(64, u'x');
    // The blank becomes an underscore, which makes 66 characters. The cut at 64 leaves that
    // underscore last, and it is dropped, so 63 remain.
    QTest::newRow("cut before a trailing underscore")
        << QString(63, u'x') + " yy" << QString(63, u'x');
}

void TestMatchLog::fileSafeMapNames()
{
    QFETCH(QString, map);
    QFETCH(QString, safe);
    QCOMPARE(fileSafeMapName(map), safe);
    // logFileName is given the raw name and must clean it by itself; callers need not do it first.
    QCOMPARE(logFileName(Base, map), QStringLiteral("2025-05-17_20-30-00_") + safe + ".csv");
}

void TestMatchLog::csvLines_data()
{
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QByteArray>("line");
    // A blank inside a field needs no quotes, and an empty last field still gets its comma before
    // the line end.
    QTest::newRow("plain") << QStringList{"a", "b c", ""} << QByteArray("a,b c,\r\n");
    QTest::newRow("comma") << QStringList{"Rail, top", "x"} << QByteArray("\"Rail, top\",x\r\n");
    QTest::newRow("quotes") << QStringList{"the \"big\" one"}
                            << QByteArray("\"the \"\"big\"\" one\"\r\n");
    QTest::newRow("line break") << QStringList{"a\r\nb"} << QByteArray("\"a\r\nb\"\r\n");
    QTest::newRow("UTF-8") << QStringList{QStringLiteral("Méga")} << QByteArray("M\xc3\xa9ga\r\n");
}

void TestMatchLog::csvLines()
{
    QFETCH(QStringList, fields);
    QFETCH(QByteArray, line);
    QCOMPARE(csvLine(fields), line);
}

void TestMatchLog::logLines_data()
{
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("line");
    const QByteArray at = "2025-05-17 20:30:00.000,";
    QTest::newRow("plain name") << "19:59"
                                << "RAIL" << at + "19:59,1,RAIL,started\r\n";
    QTest::newRow("no item") << "20:00"
                             << "" << at + "20:00,1,,started\r\n";
    QTest::newRow("name starting with =") << "19:59"
                                          << "=1+1" << at + "19:59,1,'=1+1,started\r\n";
    QTest::newRow("name starting with +") << "19:59"
                                          << "+5 HP" << at + "19:59,1,'+5 HP,started\r\n";
    QTest::newRow("name starting with -") << "19:59"
                                          << "-RA" << at + "19:59,1,'-RA,started\r\n";
    QTest::newRow("name starting with @") << "19:59"
                                          << "@SUM(A1)" << at + "19:59,1,'@SUM(A1),started\r\n";
    QTest::newRow("name starting with a tab") << "19:59"
                                              << "\t=1" << at + "19:59,1,'\t=1,started\r\n";
    // The tab above needs only the apostrophe. A carriage return would also break the line, so
    // this field gets the apostrophe and the quotes around it.
    QTest::newRow("name starting with CR, quoted for it")
        << "19:59"
        << "\r=1" << at + "19:59,1,\"'\r=1\",started\r\n";
    QTest::newRow("formula with quotes and a comma")
        << "19:59"
        << "=HYPERLINK(\"x\",B1)" << at + "19:59,1,\"'=HYPERLINK(\"\"x\"\",B1)\",started\r\n";
    QTest::newRow("signs inside a name stay")
        << "19:59"
        << "RA-2=A+B@" << at + "19:59,1,RA-2=A+B@,started\r\n";
    QTest::newRow("a quote already first stays") << "19:59"
                                                 << "'RA" << at + "19:59,1,'RA,started\r\n";
    // The clock may begin with a minus sign as long as the whole text is a time. "-1+2" below
    // begins the same way but is no time, so it gets the apostrophe.
    QTest::newRow("clock past its end stays a time") << "-00:05"
                                                     << "RA" << at + "-00:05,1,RA,started\r\n";
    QTest::newRow("clock of three-digit minutes") << "546:07"
                                                  << "RA" << at + "546:07,1,RA,started\r\n";
    QTest::newRow("clock holding a formula") << "-1+2"
                                             << "RA" << at + "'-1+2,1,RA,started\r\n";
    QTest::newRow("clock starting with =") << "=A1"
                                           << "RA" << at + "'=A1,1,RA,started\r\n";
}

void TestMatchLog::logLines()
{
    QFETCH(QString, clock);
    QFETCH(QString, item);
    QFETCH(QByteArray, line);
    // Row and event are the same for all table rows; only the clock and the item name vary, the
    // two fields whose treatment is tested.
    QCOMPARE(logLine(Base, clock, QStringLiteral("1"), item, QStringLiteral("started")), line);
}

QTEST_MAIN(TestMatchLog)
#include "tst_matchlog.moc"
