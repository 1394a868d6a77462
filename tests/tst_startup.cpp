/*
 * Runs the main window against a settings file and checks what start-up reads and shows, and what
 * each way of ending writes back. Each test builds its own window fixture, compares the values in
 * memory through f.vars() and those on disk through stored(), so a value changed but not saved
 * shows up as a difference. The tests of ending share one scenario, playAndChange(), whose saved
 * result is what expectClosingWrites() looks for. Signals are raised in the test process itself,
 * and their effect is seen only once the event loop runs.
 */
#include "app/MainMenu.h"
#include "controls/WindowColor.h"
#include "ini/IniProfile.h"
#include "platform/TerminationSignals.h"
#include "support/TestFixture.h"
#include "timing/TunePanel.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <csignal>

namespace
{

// Asks the settings file by its path and not f.vars(), so a comparison shows what was saved.
// Called again after a step, it shows whether that step wrote anything.
QString stored(MainWindowFixture& f, const char* section, const char* key)
{
    return platform::readProfileString(f.settingsPath(), QLatin1String(section),
                                       QLatin1String(key));
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT
private slots:
    // The braces matter: with parentheses this line would declare a function f instead of a
    // fixture.
    void firstRunWritesDefaults();
    void launchIsCountedAtOnce_data();
    void launchIsCountedAtOnce();
    void placedAtStoredPosition_data();
    void placedAtStoredPosition();
    void windowAfterStartup();
    void clockShowsMatchLength();
    void closingSavesEverything();
    void exitSavesSettingsButNotTimedItems();
    void signalClosesAsTheWindowDoes_data();
    void signalClosesAsTheWindowDoes();
    void quitWithoutACloseSaves();
    void laterRequestsWriteNothingMore_data();
    void laterRequestsWriteNothingMore();
};

void TestStartup::firstRunWritesDefaults()
{
    MainWindowFixture f{QByteArray()};
    QCOMPARE(f.messageCount(), 0);
    // The file must exist before the window is shown, but the launch count is written only after
    // the first paint. The reads from the file therefore come after the wait for that paint.
    QVERIFY(QFile::exists(f.settingsPath()));
    QVERIFY(showUntilFirstPaintDone(f.window()));
    // The defaults as shipped with the program, read back like any settings file.
    QCOMPARE(stored(f, "Options", "MatchDuration"), QStringLiteral("20:00"));
    QCOMPARE(stored(f, "Colors", "FormColor"), QStringLiteral("15265004"));
    QCOMPARE(stored(f, "Stats", "Launched"), QStringLiteral("1"));
    QCOMPARE(f.vars().FormColor, 15265004.0);
    QCOMPARE(f.window().backColor(), 15265004.0);
    // The paused clock is black at every start: it must stand out from the default window.
    QVERIFY(platform::toQColor(f.window().backColor()).lightness() > 160);
    QCOMPARE(f.vars().MatchDuration, QStringLiteral("20:00"));
    QVERIFY(f.vars().MatchTimerReverse);
    QCOMPARE(f.vars().LaunchCount, 1);
    QCOMPARE(f.vars().TimedItemCount, 0);
    QCOMPARE(f.window().positionTwips(), QPoint(0, 0));
}

void TestStartup::launchIsCountedAtOnce_data()
{
    QTest::addColumn<QByteArray>("launched");
    QTest::addColumn<int>("count");
    QTest::newRow("41 before") << QByteArray("41") << 42;
    QTest::newRow("5 before") << QByteArray("5") << 6;
    // Text without a number counts as 0 launches, so this run is the first: 0 + 1 = 1.
    QTest::newRow("not a number counts as none") << QByteArray("many") << 1;
    // One more would be 32768, which a signed 16-bit number cannot hold, so the count stays where
    // it is instead of overflowing.
    QTest::newRow("stays at the 16-bit limit") << QByteArray("32767") << 32767;
}

void TestStartup::launchIsCountedAtOnce()
{
    QFETCH(QByteArray, launched);
    QFETCH(int, count);
    MainWindowFixture f(MainWindowFixture::settingsWith("Launched", launched));
    QCOMPARE(int(f.vars().LaunchCount), count);
    // Written during start-up, right after the first paint, so a run that never ends normally
    // is counted too; not before it, so the disk never holds back the window.
    const QString before = stored(f, "Stats", "Launched");
    QVERIFY(showUntilFirstPaintDone(f.window()));
    QCOMPARE(stored(f, "Stats", "Launched"), QString::number(count));
    // At the limit the stored text is "32767" before and after, so only the other rows can show
    // that nothing was written before the paint. With "41", the file must still differ from "42"
    // at that point.
    if (count != 32767)
        QCOMPARE_NE(before, QString::number(count));
    QCOMPARE(f.messageCount(), 0);
}

void TestStartup::placedAtStoredPosition_data()
{
    QTest::addColumn<QByteArray>("posX");
    QTest::addColumn<QByteArray>("posY");
    QTest::addColumn<QPoint>("twips");
    QTest::addColumn<QPoint>("pixels"); // where the window is on the screen, 15 twips each
    QTest::newRow("whole twips") << QByteArray("1500") << QByteArray("3000") << QPoint(1500, 3000)
                                 << QPoint(100, 200);
    // Halves round to the even neighbour.
    QTest::newRow("fractions") << QByteArray("1500.5") << QByteArray("1501.5") << QPoint(1500, 1502)
                               << QPoint(100, 100);
    // Reading stops at the first character that is no part of the number, and leading blanks are
    // skipped: "45px" gives 45 twips or 3 pixels, " 60" gives 60 twips or 4 pixels.
    QTest::newRow("leading number of the text")
        << QByteArray("45px") << QByteArray(" 60") << QPoint(45, 60) << QPoint(3, 4);
    QTest::newRow("not a number: top left corner")
        << QByteArray("left") << QByteArray("") << QPoint(0, 0) << QPoint(0, 0);
}

void TestStartup::placedAtStoredPosition()
{
    QFETCH(QByteArray, posX);
    QFETCH(QByteArray, posY);
    QFETCH(QPoint, twips);
    QFETCH(QPoint, pixels);
    // The inner call makes settings with PosX, and the outer one adds PosY to them, so the window
    // starts with both keys.
    MainWindowFixture f(MainWindowFixture::settingsWith(
        "PosY", posY, MainWindowFixture::settingsWith("PosX", posX)));
    QCOMPARE(f.vars().PosX, twips.x());
    QCOMPARE(f.vars().PosY, twips.y());
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    QCOMPARE(f.window().frameGeometry().topLeft(), pixels);
    // The window has no frame, so its client area must start at the same pixel as its outer edge.
    // A title bar or border would make the two differ.
    QCOMPARE(f.window().mapToGlobal(QPoint(0, 0)), pixels);
}

void TestStartup::windowAfterStartup()
{
    // Without an argument the fixture brings settings of its own, not the shipped defaults: the
    // window colour expected here is 0, where a first run has 15265004.
    MainWindowFixture f;
    frmMain& w = f.window();
    QVERIFY(w.windowFlags().testFlag(Qt::FramelessWindowHint));
    QCOMPARE(w.windowTitle(), QStringLiteral("Tavik"));
    QVERIFY(!w.windowIcon().isNull());
    QCOMPARE(w.sizeTwips(), QSize(2050, 700));
    QCOMPARE(w.lblMapName(1).text(), QStringLiteral("( load a map )"));
    QCOMPARE(w.lblMapName(0).text(), QStringLiteral("( load a map )"));
    QCOMPARE(w.lblMatchStatus().text(), QStringLiteral("Not Started"));
    QCOMPARE(w.lblMatchTimer().text(), QStringLiteral("20:00"));
    QCOMPARE(w.cmdPopup().text(), QStringLiteral(">"));
    QVERIFY(!w.picTune().isVisible());
    QVERIFY(!w.timerMatch().isRunning());
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    QCOMPARE(f.vars().ItemCount, 0);
    QCOMPARE(f.vars().CategoryCount, 0);
    QCOMPARE(f.vars().NextTop, 600);
    // The appearance is applied before the first map: the window and clock colours.
    QCOMPARE(w.backColor(), 0.0);
    QCOMPARE(w.lblMapName(1).foreColor(), 65535.0);
    QCOMPARE(w.lblMatchTimer().foreColor(), 16777215.0);
    QCOMPARE(w.lblMatchStatus().foreColor(), 16777215.0);
    QCOMPARE(f.messageCount(), 0);
}

void TestStartup::clockShowsMatchLength()
{
    // The length differs from the default 20:00, so a clock that ignored the setting would fail
    // here.
    MainWindowFixture f(MainWindowFixture::settingsWith("MatchDuration", "25:00"));
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("25:00"));
}

void TestStartup::closingSavesEverything()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", "10"));
    f.loadMap("Rail : 30\r\nQuad : 120");
    f.startMatch();
    // The three left clicks count as timed items and the right click between them does not: 10
    // stored + 3 = 13.
    f.click(*f.row(1).lblItem);
    f.click(*f.row(2).lblItem);
    f.click(*f.row(1).lblItem, Qt::RightButton);
    f.click(*f.row(1).lblItem);
    QCOMPARE(f.vars().TimedItemCount, 13);
    // At 15 twips a pixel this is pixel 50, 30. Whole pixels keep rounding out of the stored
    // position compared below.
    f.window().moveTwips(750, 450);
    f.vars().LastSeconds = 7;
    f.window().close();
    // Keys compare without regard to case: "timeditems" replaces "TimedItems".
    QCOMPARE(stored(f, "Stats", "TimedItems"), QStringLiteral("13"));
    QCOMPARE(stored(f, "Form", "PosX"), QStringLiteral("750"));
    QCOMPARE(stored(f, "Form", "PosY"), QStringLiteral("450"));
    QCOMPARE(stored(f, "Options", "LastSeconds"), QStringLiteral("7"));
    QFile file(f.settingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    // A second entry spelled in another case would make this 2, which reading the key through
    // stored() could not show.
    QCOMPARE(file.readAll().toLower().count("timeditems="), 1);
}

void TestStartup::exitSavesSettingsButNotTimedItems()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", "10"));
    f.loadMap("Rail : 30");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    // Memory holds 11 while the file must keep 10, so the checks after "Exit" can tell whether the
    // count was written.
    QCOMPARE(f.vars().TimedItemCount, 11);
    f.window().moveTwips(750, 450);
    f.vars().LastSeconds = 7;
    f.window().menu().mnuExit_Click();
    QCOMPARE(stored(f, "Options", "LastSeconds"), QStringLiteral("7"));
    QCOMPARE(stored(f, "Form", "PosX"), QStringLiteral("750"));
    QCOMPARE(stored(f, "Stats", "TimedItems"), QStringLiteral("10"));
    // The window then goes without passing through its close handler.
    f.window().close();
    QCOMPARE(stored(f, "Stats", "TimedItems"), QStringLiteral("10"));
}

namespace
{

// A run with three timed items and changed settings that only a close would store.
void playAndChange(MainWindowFixture& f)
{
    // The callers start with TimedItems at 10, and one click on each of the three rows makes it
    // 13. expectClosingWrites() relies on that start value, on this position and on LastSeconds
    // being 7.
    f.loadMap("Rail : 30\r\nQuad : 120\r\nMega : 35");
    f.startMatch();
    for (int i = 1; i <= 3; ++i)
        f.click(*f.row(i).lblItem);
    f.window().moveTwips(750, 450);
    f.vars().LastSeconds = 7;
}

// A failed comparison returns from this helper only and not from the test, so it is called as the
// last step.
void expectClosingWrites(MainWindowFixture& f)
{
    QCOMPARE(stored(f, "Stats", "TimedItems"), QStringLiteral("13"));
    QCOMPARE(stored(f, "Form", "PosX"), QStringLiteral("750"));
    QCOMPARE(stored(f, "Form", "PosY"), QStringLiteral("450"));
    QCOMPARE(stored(f, "Options", "LastSeconds"), QStringLiteral("7"));
}

// Runs the application's event loop and quits it, as the end of the program does.
void runAndQuit()
{
    // The quit is queued because calling it before exec() has no effect: the loop would then run
    // on without end. The timer fires once the loop is running.
    QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    QCoreApplication::exec();
}

} // namespace

void TestStartup::signalClosesAsTheWindowDoes_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM (kill, a logout)") << int(SIGTERM);
    QTest::newRow("SIGINT (Ctrl+C)") << int(SIGINT);
    QTest::newRow("SIGHUP (the terminal closed)") << int(SIGHUP);
}

void TestStartup::signalClosesAsTheWindowDoes()
{
    QFETCH(int, signalNumber);
    // Whatever the test run was started with, the signal must reach the program.
    std::signal(signalNumber, SIG_DFL);
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", "10"));
    int ended = 0;
    // Counting the calls in place of ending the program keeps the test process alive and shows
    // that one signal ends it once, not twice.
    f.window().setEndProgram([&] { ++ended; });
    playAndChange(f);
    // Created after the signal's default action was restored: the other way round, the reset would
    // remove the handler, and raising the signal would kill the test process.
    platform::TerminationSignals signals_;
    QVERIFY(signals_.isActive());
    connect(&signals_, &platform::TerminationSignals::received, &f.window(),
            &frmMain::closeFromOutside);

    // The handler has run by the time raise() returns, so the check that follows sees what it did
    // by itself.
    std::raise(signalNumber);
    // Nothing happens inside the handler: the close waits for the event loop.
    QCOMPARE(ended, 0);
    QTRY_COMPARE(ended, 1);
    QVERIFY(!f.window().isVisible());
    expectClosingWrites(f);
}

void TestStartup::quitWithoutACloseSaves()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", "10"));
    playAndChange(f);
    // The file is read as soon as the loop has ended, so the save must be complete when exec()
    // returns.
    runAndQuit();
    expectClosingWrites(f);
}

void TestStartup::laterRequestsWriteNothingMore_data()
{
    QTest::addColumn<bool>("byExit"); // else by a termination signal
    QTest::newRow("after a signal") << false;
    QTest::newRow("after \"Exit\"") << true;
}

void TestStartup::laterRequestsWriteNothingMore()
{
    QFETCH(bool, byExit);
    std::signal(SIGTERM, SIG_DFL);
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", "10"));
    playAndChange(f);
    platform::TerminationSignals signals_;
    connect(&signals_, &platform::TerminationSignals::received, &f.window(),
            &frmMain::closeFromOutside);
    // "Exit" has saved when the call returns, while the signal's close needs the event loop, hence
    // the wait for 13 in the other branch.
    if (byExit) {
        f.window().menu().mnuExit_Click();
    } else {
        std::raise(SIGTERM);
        QTRY_COMPARE(stored(f, "Stats", "TimedItems"), QStringLiteral("13"));
    }
    // Kept as found because the two ways differ: 13 after a signal, 10 after "Exit", which does
    // not store the timed items. Either must stay unchanged below.
    const QString timedItems = stored(f, "Stats", "TimedItems");

    // The session ends and the program quits while it is ending already: a second save would
    // count the run's items twice and store values the coach never closed with.
    f.vars().LastSeconds = 9;
    // The row is clicked right and then left so that it counts once more: 10 + 3 + 1 = 14. With
    // LastSeconds at 9, memory now differs from the file in both values, so a second save could
    // not go unnoticed.
    f.click(*f.row(1).lblItem, Qt::RightButton);
    f.click(*f.row(1).lblItem);
    QCOMPARE(f.vars().TimedItemCount, 14);
    std::raise(SIGTERM);
    // The expected result is that nothing changes, so there is no condition to wait for. The fixed
    // wait lets the event loop deliver the signal before the quit.
    QTest::qWait(50);
    runAndQuit();
    QCOMPARE(stored(f, "Stats", "TimedItems"), timedItems);
    QCOMPARE(stored(f, "Options", "LastSeconds"), QStringLiteral("7"));
}

// The tests show widgets and use qApp, so they need a full application object. It is shared by all
// of them, and runAndQuit() starts and ends its event loop several times.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
