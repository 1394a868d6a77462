/*
 * Checks how problems found in the settings, the sounds and the match log reach the user: as
 * notices kept by the main window, as message boxes, and as a mark with a tooltip. One data table
 * feeds strings to the text parser alone; the other tests build a whole main window and compare
 * its notices, the number of boxes and the mark. Failures are forced by swapping a factory in the
 * services handed to the window, or by appending bad lines to its settings file and reading it
 * again. A warning that a test expects is announced before the step that logs it.
 */
#include "app/Services.h"
#include "app/frmMain.h"
#include "settings/ProblemNotices.h"
#include "sounds/CuePlayer.h"
#include "support/Files.h"
#include "support/TestFixture.h"
#include "window/ProblemMark.h"

#include <QBuffer>
#include <QtTest>
#include <memory>

namespace
{

// A player of a machine without an audio device.
class SilentMachine : public CuePlayer
{
public:
    bool hasOutput() override { return false; }
    void load(Cue, const QString&) override {}
    void setVolume(double) override {}
    void play(Cue) override {}
};

} // namespace

class TestNotices : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { QLocale::setDefault(QLocale::c()); }
    void entryOfText_data();
    void entryOfText();
    void everyAdditionPostsItsEntry_data();
    void everyAdditionPostsItsEntry();
    void noAudioDeviceIsANoticeAlone();
    void matchLogFailureIsANoticeAlone();
    void noBoxDuringTheMatch();
    void tooltipKeepsItsOwnTipAndCountsTheRest();
};

void TestNotices::entryOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("entry");
    QTest::newRow("quoted hotkey entry")
        << QStringLiteral("\"Row3=Ctrl+Nothing\": \"Ctrl+Nothing\" is not a key") << "Row3";
    QTest::newRow("item-bound key with a dot")
        << QStringLiteral("\"Item.RA=F9\": another program already holds F9.") << "Item.RA";
    QTest::newRow("bare entry of the sounds")
        << QStringLiteral("Volume=120 is beyond 0 to 100") << "Volume";
    // The name ends at the first '=': from BackWav=/a=b.wav the entry is BackWav, and the second
    // '=' belongs to the path.
    QTest::newRow("wav entry with a path holding '='")
        << QStringLiteral("BackWav=/a=b.wav: there is no such file") << "BackWav";
    QTest::newRow("whole section")
        << QStringLiteral("no audio device found; the cues are off.") << QString();
    QTest::newRow("a path is no entry")
        << QStringLiteral("/home/coach/logs cannot be made: denied") << QString();
    QTest::newRow("empty name is no entry") << QStringLiteral("\"=F9\": no name") << QString();
}

void TestNotices::entryOfText()
{
    QFETCH(QString, text);
    QFETCH(QString, entry);
    QCOMPARE(ProblemNotices::entryOf(text), entry);
}

void TestNotices::everyAdditionPostsItsEntry_data()
{
    QTest::addColumn<QByteArray>("sections");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("boxTitle");
    QTest::newRow("hotkey that is not a key")
        << QByteArray("[Hotkeys]\r\nRow3=Ctrl+Nothing\r\n") << "Hotkeys"
        << "Row3"
        << "Hotkeys";
    // Row1 takes F9 first, so the later MatchClock line is the one reported.
    QTest::newRow("hotkey given twice")
        << QByteArray("[Hotkeys]\r\nRow1=F9\r\nMatchClock=F9\r\n") << "Hotkeys"
        << "MatchClock"
        << "Hotkeys";
    QTest::newRow("volume beyond its range") << QByteArray("[Sounds]\r\nVolume=120\r\n") << "Sounds"
                                             << "Volume"
                                             << "Sounds";
    QTest::newRow("match log switch unreadable")
        << QByteArray("[Log]\r\nEnabled=maybe\r\n") << "Log"
        << "Enabled"
        << "Match log";
    QTest::newRow("server log switch unreadable")
        << QByteArray("[ServerLog]\r\nRows=sometimes\r\n") << "ServerLog"
        << "Rows"
        << "Server log";
}

void TestNotices::everyAdditionPostsItsEntry()
{
    QFETCH(QByteArray, sections);
    QFETCH(QString, section);
    QFETCH(QString, entry);
    QFETCH(QString, boxTitle);
    // The lookahead lets warnings that start with "Tavik: " pass and fails the test on any other,
    // such as one from Qt itself.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("^(?!Tavik: )")));
    MainWindowFixture f(MainWindowFixture::settingsAnd(sections));
    settle();
    // Asking with section and entry means the single hit also proves which settings line the
    // problem was tied to.
    const QList<Notice> notices = f.window().notices().about(section, entry);
    QCOMPARE(notices.size(), 1);
    QVERIFY(!notices.front().text.isEmpty());
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->title, boxTitle);
    QVERIFY(f.lastMessage()->text.contains(notices.front().text));
    // The mark shows, and the map name's tooltip names the problem under its own tip.
    QVERIFY(f.window().problemMark().mark().isVisible());
    const QString tip = f.window().lblMapName(1).toolTip();
    QVERIFY(tip.startsWith(QStringLiteral("Double-Click to load a map\n\n")));
    QVERIFY(tip.contains(section + QStringLiteral(": ") + notices.front().text));
    // Read again (the options' Cancel): once in a run, in the notices as in boxes.
    f.window().ReadIniFile();
    settle();
    QCOMPARE(f.window().notices().notices().size(), 1);
    QCOMPARE(f.messageCount(), 1);
}

void TestNotices::noAudioDeviceIsANoticeAlone()
{
    Services services = programServices();
    // Replacing this one factory leaves the program's other services as they are.
    services.makeCuePlayer = [] { return std::make_unique<SilentMachine>(); };
    // Must stand before the window is built, since the warning comes during construction. QTest
    // also fails the test if the announced message is not logged.
    QTest::ignoreMessage(QtWarningMsg, "Tavik: sounds: no audio device found; the cues are off.");
    MainWindowFixture f(MainWindowFixture::settingsAnd("[Sounds]\r\nEnabled=True\r\n"), services);
    const QList<Notice> notices = f.window().notices().about(QStringLiteral("Sounds"));
    QCOMPARE(notices.size(), 1);
    // An empty entry ties the notice to the whole section instead of one of its lines.
    QVERIFY(notices.front().entry.isEmpty());
    QVERIFY(notices.front().text.contains(QStringLiteral("no audio device")));
    QCOMPARE(f.messageCount(), 0);
    QVERIFY(f.window().problemMark().mark().isVisible());
}

void TestNotices::matchLogFailureIsANoticeAlone()
{
    Services services = programServices();
    // A null device plus a reason in why is the failure; the reason has to turn up in both the
    // warning and the notice.
    services.openLogFile = [](const QString&, QString& why) -> std::unique_ptr<QIODevice> {
        why = QStringLiteral("the disk is gone");
        return nullptr;
    };
    MainWindowFixture f(MainWindowFixture::settingsAnd("[Log]\r\nEnabled=True\r\n"), services);
    f.loadMap("Rail : 2");
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^Tavik: match log: .*disk is gone")));
    // The log is opened here and not while the window is built, which is why the warning is
    // announced just above.
    f.startMatch();
    const QList<Notice> notices = f.window().notices().about(QStringLiteral("Log"));
    QCOMPARE(notices.size(), 1);
    QVERIFY(notices.front().text.contains(QStringLiteral("the disk is gone")));
    QCOMPARE(f.messageCount(), 0);
}

void TestNotices::noBoxDuringTheMatch()
{
    MainWindowFixture f;
    f.loadMap("Rail : 2");
    f.startMatch();
    QCOMPARE(f.vars().MatchState, matchstate::Going);
    // Appending keeps the settings the window started with, so Volume is the one thing new to the
    // second read.
    QVERIFY(writeFileBytes(f.settingsPath(),
                           fileBytes(f.settingsPath()) + "[Sounds]\r\nVolume=loud\r\n"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Tavik: sounds: ")));
    f.window().ReadIniFile();
    settle();
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.window().notices().about(QStringLiteral("Sounds"), QStringLiteral("Volume")).size(),
             1);
    QVERIFY(f.window().problemMark().mark().isVisible());
    // The box that was due is left out for good: after the match it does not open either.
    f.startMatch();
    // A second startMatch() pauses the going match, the state in which boxes may open again.
    QCOMPARE(f.vars().MatchState, matchstate::Paused);
    f.window().ReadIniFile();
    settle();
    QCOMPARE(f.messageCount(), 0);
    // A new problem while the clock is paused opens its box again.
    QVERIFY(writeFileBytes(f.settingsPath(),
                           fileBytes(f.settingsPath()) + "[Log]\r\nEnabled=maybe\r\n"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Tavik: match log: ")));
    f.window().ReadIniFile();
    // The bad Volume line is still in the file and has now been read a third time, yet the count
    // is 1: its box stays suppressed and the single box is the match log's.
    QCOMPARE(f.messageCount(), 1);
    QCOMPARE(f.lastMessage()->title, QStringLiteral("Match log"));
}

void TestNotices::tooltipKeepsItsOwnTipAndCountsTheRest()
{
    MainWindowFixture f;
    QCOMPARE(f.window().lblMapName(1).toolTip(), QStringLiteral("Double-Click to load a map"));
    QVERIFY(!f.window().problemMark().mark().isVisible());
    ProblemNotices& notices = f.window().notices();
    // Three more than the tooltip lists, so the number in its closing text is known whatever
    // ListedProblems is.
    const int posted = ProblemMark::ListedProblems + 3;
    for (int i = 0; i < posted; ++i)
        QVERIFY(notices.post({QStringLiteral("Sounds"), QString(), QStringLiteral("p%1").arg(i)}));
    // Same section, entry and text as the first post: a duplicate is turned down with false and
    // must not raise the count of 3.
    QVERIFY(!notices.post({QStringLiteral("Sounds"), QString(), QStringLiteral("p0")}));
    const QStringList lines = f.window().lblMapName(1).toolTip().split(u'\n');
    // The label's own tip and a blank line make 2, then come the listed problems, then 2 closing
    // lines, the first of which gives the count.
    QCOMPARE(lines.size(), 2 + ProblemMark::ListedProblems + 2);
    QCOMPARE(lines[2], QStringLiteral("Sounds: p0"));
    QCOMPARE(lines[2 + ProblemMark::ListedProblems], QStringLiteral("... and 3 more."));
    QCOMPARE(f.window().problemMark().mark().toolTip(), f.window().lblMapName(1).toolTip());
}

QTEST_MAIN(TestNotices)
#include "tst_notices.moc"
