/*
 * Plays matches on the main window under a scripted clock and checks the match clock, its colours,
 * the status text, the match state and the timers of the rows. One call, startMatch, starts,
 * pauses or resumes depending on the state left by the calls before it, so the order of steps in
 * each test matters. Several tests set the clock's text by hand to come near the end, since the
 * match goes on from the reading shown. Map loads and mouse clicks are then checked against the
 * same state.
 */
#include "app/MainMenu.h"
#include "support/TestFixture.h"
#include "timing/TunePanel.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace
{

// Colours of the test settings; the paused colour is never stored, so it is black.
constexpr double MatchTimerColor = 16777215;
constexpr double LastMinuteColor = 255;
constexpr double PausedColor = 0;

// The reading of a row that has nothing left to count, whether it was never started or has run
// down.
const QString Zero = QStringLiteral("00:00");

// "True" makes the clock run from the match length down to zero. The fixture's own settings count
// down too, so only the tests that look at both directions, or at counting up, need this.
QByteArray counting(bool down)
{
    return MainWindowFixture::settingsWith("MatchTimerReverse", down ? "True" : "False");
}

} // namespace

class TestMatchTimer : public QObject
{
    Q_OBJECT
private slots:
    void wholeMatch_data();
    void wholeMatch();
    void endOfMatch();
    void pauseAndResume();
    void pauseInLastMinute();
    void pauseHoldsRowsButNotFlashes();
    void resumeShowsOnlyRowsStillCounting();
    void newMatchAfterEnd_data();
    void newMatchAfterEnd();
    void mouseOnClock_data();
    void mouseOnClock();
    void mapLoadStopsTheMatch_data();
    void mapLoadStopsTheMatch();
    void countingUpPastTheLength_data();
    void countingUpPastTheLength();
};

void TestMatchTimer::wholeMatch_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("startText");
    QTest::addColumn<QString>("firstTick");
    // The last minute does not begin at the same second in both directions. Counting down it
    // starts with the reading 01:00, after 1140 seconds, so 1139 is the last normal one; counting
    // up 19:00, also after 1140 seconds, is still normal and 19:01 is the first of the last
    // minute.
    QTest::addColumn<int>("lastNormalAt"); // seconds after the start
    QTest::addColumn<QString>("lastNormal");
    QTest::addColumn<QString>("firstLastMinute");
    QTest::addColumn<QString>("endText");
    QTest::newRow("counting down from 20:00") << true << "20:00"
                                              << "19:59" << 1139 << "01:01"
                                              << "01:00"
                                              << "00:00";
    QTest::newRow("counting up to 20:00") << false << "00:00"
                                          << "00:01" << 1140 << "19:00"
                                          << "19:01"
                                          << "20:00";
}

void TestMatchTimer::wholeMatch()
{
    QFETCH(bool, down);
    QFETCH(QString, startText);
    QFETCH(QString, firstTick);
    QFETCH(int, lastNormalAt);
    QFETCH(QString, lastNormal);
    QFETCH(QString, firstLastMinute);
    QFETCH(QString, endText);
    MainWindowFixture f(counting(down));
    platform::Label& clock = f.window().lblMatchTimer();
    // A clock left at another reading (by the tuning panel) is replaced by the start.
    f.window().setMatchTimerText(QStringLiteral("07:07"));
    f.startMatch();
    QCOMPARE(clock.text(), startText);
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(f.window().timerMatch().isRunning());
    QCOMPARE(clock.foreColor(), MatchTimerColor);
    QVERIFY(clock.bold());
    QCOMPARE(f.window().lblMatchStatus().text(), QString());
    QCOMPARE(f.window().lblMatchStatus().foreColor(), MatchTimerColor);

    f.advance(1000);
    QCOMPARE(clock.text(), firstTick);
    // One second has been played already, so this brings the match to lastNormalAt seconds
    // exactly.
    f.advance(1000 * (lastNormalAt - 1));
    QCOMPARE(clock.text(), lastNormal);
    QCOMPARE(clock.foreColor(), MatchTimerColor);
    f.advance(1000);
    QCOMPARE(clock.text(), firstLastMinute);
    QCOMPARE(clock.foreColor(), LastMinuteColor);
    // Goes to one millisecond before the end. Counting down, 1140 seconds are played and 60
    // remain, so this is 59,999 ms; counting up, 1141 are played and it is 58,999 ms. The single
    // millisecond after it must then end the match, at 1200 seconds.
    f.advance(1000 * (1200 - lastNormalAt - 1) - 1);
    QVERIFY(f.window().timerMatch().isRunning());
    f.advance(1);
    QCOMPARE(clock.text(), endText);
    QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    QVERIFY(!f.window().timerMatch().isRunning());
    // The end has to stop the clock for good: no later tick may change the final reading.
    f.advance(5000);
    QCOMPARE(clock.text(), endText);
}

void TestMatchTimer::endOfMatch()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30\r\nQuad : 120");
    f.startMatch();
    // The match now ends in ten seconds. Rail starts at the same moment with 30, so it has 20 left
    // when the match is over.
    f.window().setMatchTimerText(QStringLiteral("00:10"));
    f.click(*f.row(1).lblItem);
    f.advance(10000);
    QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
    // Colours and the final reading stay as the last tick left them.
    QCOMPARE(f.window().lblMatchTimer().foreColor(), LastMinuteColor);
    QVERIFY(f.window().lblMatchTimer().bold());
    // The end reaches every row of the board, the idle Quad as much as the counting Rail.
    for (int i = 1; i <= 2; ++i) {
        QVERIFY(f.row(i).timerClick->isRunning());
        QCOMPARE(f.row(i).ClickCount, 4);
    }
    // The running countdown goes on to zero and flashes.
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:20"));
    // The 20 seconds Rail had left are played after the end. Quad was never started and must still
    // read zero.
    f.advance(20000);
    QCOMPARE(f.row(1).lblTimer->text(), Zero);
    QVERIFY(f.row(1).timerFlash->isRunning());
    QCOMPARE(f.row(2).lblTimer->text(), Zero);
}

void TestMatchTimer::pauseAndResume()
{
    MainWindowFixture f;
    platform::Label& clock = f.window().lblMatchTimer();
    platform::Label& status = f.window().lblMatchStatus();
    f.startMatch();
    // Five whole ticks in 5.5 seconds bring the clock from 20:00 to 19:55. The half second begun
    // is not kept over the pause: after the resume it takes a full 1000 ms until the next tick,
    // which the steps of 999 and 1 ms below show.
    f.advance(5500);
    f.startMatch();
    QCOMPARE(clock.text(), QStringLiteral("19:55"));
    QCOMPARE(f.vars().MatchState, QStringLiteral("paused"));
    QVERIFY(!f.window().timerMatch().isRunning());
    QCOMPARE(clock.foreColor(), PausedColor);
    QVERIFY(!clock.bold());
    QCOMPARE(status.text(), QStringLiteral("Paused"));
    QCOMPARE(status.foreColor(), PausedColor);
    f.advance(10000);
    QCOMPARE(clock.text(), QStringLiteral("19:55"));

    f.startMatch();
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QCOMPARE(clock.text(), QStringLiteral("19:55"));
    QCOMPARE(clock.foreColor(), MatchTimerColor);
    QVERIFY(clock.bold());
    QCOMPARE(status.text(), QString());
    QCOMPARE(status.foreColor(), MatchTimerColor);
    f.advance(999);
    QCOMPARE(clock.text(), QStringLiteral("19:55"));
    f.advance(1);
    QCOMPARE(clock.text(), QStringLiteral("19:54"));
}

void TestMatchTimer::pauseInLastMinute()
{
    MainWindowFixture f;
    platform::Label& clock = f.window().lblMatchTimer();
    f.startMatch();
    // One tick from here gives 00:45, well inside the last minute. The colour is chosen at the
    // tick, not when the text is set, so the second has to be played before it can be checked.
    f.window().setMatchTimerText(QStringLiteral("00:46"));
    f.advance(1000);
    QCOMPARE(clock.foreColor(), LastMinuteColor);
    f.startMatch();
    QCOMPARE(clock.foreColor(), PausedColor);
    f.startMatch();
    // The resume knows nothing of the last minute; the next tick does.
    QCOMPARE(clock.foreColor(), MatchTimerColor);
    f.advance(1000);
    QCOMPARE(clock.text(), QStringLiteral("00:44"));
    QCOMPARE(clock.foreColor(), LastMinuteColor);
}

void TestMatchTimer::pauseHoldsRowsButNotFlashes()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30\r\nRA : 2\r\nQuad : 120");
    f.startMatch();
    ItemRow& counting = f.row(1);
    ItemRow& flashing = f.row(2);
    ItemRow& idle = f.row(3);
    f.click(*counting.lblItem);
    f.click(*flashing.lblItem);
    // After 2.5 seconds RA, with its 2 seconds, has reached zero and flashes, while Rail has
    // counted two ticks and reads 00:28. Quad was never clicked, so the board holds one row of
    // each kind when the pause comes.
    f.advance(2500);
    QVERIFY(flashing.timerFlash->isRunning());

    f.startMatch(); // pause
    QVERIFY(!counting.timerItem->isRunning());
    QVERIFY(flashing.timerFlash->isRunning());
    f.advance(10000);
    QCOMPARE(counting.lblTimer->text(), QStringLiteral("00:28"));
    QVERIFY(flashing.timerFlash->isRunning());
    QCOMPARE(idle.lblTimer->text(), Zero);

    f.startMatch(); // resume
    QVERIFY(counting.timerItem->isRunning());
    QVERIFY(!idle.timerItem->isRunning());
    // A row at zero has nothing to resume, whether it flashes or not.
    QVERIFY(!flashing.timerItem->isRunning());
    // Rail goes on from the 00:28 it was held at; the ten seconds of the pause are not taken off.
    f.advance(1000);
    QCOMPARE(counting.lblTimer->text(), QStringLiteral("00:27"));
    QCOMPARE(idle.lblTimer->text(), Zero);
}

void TestMatchTimer::resumeShowsOnlyRowsStillCounting()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("ShowItemsTimers", "True"));
    f.loadMap("Rail : 30\r\nQuad : 120");
    f.startMatch();
    ItemRow& held = f.row(1);
    ItemRow& reset = f.row(2);
    f.click(*held.lblItem);
    f.click(*reset.lblItem);
    f.advance(3000);
    f.startMatch(); // pause
    // Reset while paused: its next-respawn label shows "00:00".
    f.click(*reset.lblItem, Qt::RightButton);
    QVERIFY(reset.lblTimerGlobal->isVisible());
    // Hidden by an options change while paused, to see the resume show it again.
    f.vars().ShowItemsTimers = false;
    // With the option off this call hides the next-respawn labels. The option is then turned on
    // again without a second call, so the labels stay hidden and only the resume can bring one
    // back.
    f.window().ChangeTimerColor();
    f.vars().ShowItemsTimers = true;
    QVERIFY(!held.lblTimerGlobal->isVisible());

    f.startMatch(); // resume
    QVERIFY(held.timerItem->isRunning());
    QVERIFY(held.lblTimerGlobal->isVisible());
    // Rail was held with time left and is shown and counting again. Quad stands at zero after its
    // reset, so the resume leaves it alone and its label stays hidden.
    QVERIFY(!reset.timerItem->isRunning());
    QVERIFY(!reset.lblTimerGlobal->isVisible());
}

void TestMatchTimer::newMatchAfterEnd_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("startText");
    QTest::newRow("counting down") << true << "20:00";
    QTest::newRow("counting up") << false << "00:00";
}

void TestMatchTimer::newMatchAfterEnd()
{
    QFETCH(bool, down);
    QFETCH(QString, startText);
    MainWindowFixture f(counting(down));
    f.loadMap("Rail : 30");
    f.startMatch();
    // Five seconds before the end in either direction, so that the same advance of 5000 ms ends
    // both matches.
    f.window().setMatchTimerText(down ? QStringLiteral("00:05") : QStringLiteral("19:55"));
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    f.advance(5000);
    QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
    // A left click on the still counting row holds it; the release is refused.
    f.click(*r.lblItem);
    // The click is a press and a release. The press held the row at 00:25, five seconds after its
    // start at 30; the release brought up the message instead of letting it go on, so the row
    // stays held.
    QCOMPARE(f.messageCount(), 1);
    QVERIFY(!r.timerItem->isRunning());
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:25"));

    // After an end this call begins a new match, and the clock goes back to its start instead of
    // going on from the final reading.
    f.startMatch();
    QCOMPARE(f.window().lblMatchTimer().text(), startText);
    QCOMPARE(f.window().lblMatchStatus().text(), QString());
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QCOMPARE(f.vars().ItemCount, 1);
    // The next start resumes the held row.
    QVERIFY(r.timerItem->isRunning());
    f.advance(1000);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:24"));
}

void TestMatchTimer::mouseOnClock_data()
{
    QTest::addColumn<bool>("onStatus");
    QTest::newRow("status label") << true;
    QTest::newRow("clock label") << false;
}

void TestMatchTimer::mouseOnClock()
{
    QFETCH(bool, onStatus);
    MainWindowFixture f;
    frmMain& w = f.window();
    // Both labels must answer the mouse in the same way, so one set of steps runs for either.
    const platform::Label& target = onStatus ? w.lblMatchStatus() : w.lblMatchTimer();
    QMenu* menu = w.menu().mnuMatchTimer();
    QCOMPARE(menu->title(), QStringLiteral("Match Timer"));
    QCOMPARE(menu->actions().size(), 1);
    QCOMPARE(menu->actions().constFirst()->text(), QStringLiteral("Tune timer ..."));

    // The menu belongs to the release of the right button, whereas the left button acts on the
    // press. Press and release are played apart to tell the two.
    f.press(target, Qt::RightButton);
    QVERIFY(!menu->isVisible());
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    f.release(target, Qt::RightButton);
    QVERIFY(menu->isVisible());
    menu->hide();
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    QCOMPARE(w.lblMatchStatus().text(), QStringLiteral("Not Started"));
    QVERIFY(!w.picTune().isVisible());

    // Neither the middle button nor a left release starts anything.
    f.click(target, Qt::MiddleButton);
    f.release(target, Qt::LeftButton);
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    QVERIFY(!menu->isVisible());

    f.press(target, Qt::LeftButton);
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    f.release(target, Qt::LeftButton);
    // Opening the menu while the match is going must not pause it. The menu is hidden again so
    // that it does not stay open over the last checks.
    f.release(target, Qt::RightButton);
    menu->hide();
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(w.timerMatch().isRunning());
}

void TestMatchTimer::mapLoadStopsTheMatch_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("status");
    QTest::newRow("going: status stays empty") << false << QString();
    QTest::newRow("paused: status stays Paused") << true << QStringLiteral("Paused");
}

void TestMatchTimer::mapLoadStopsTheMatch()
{
    QFETCH(bool, paused);
    QFETCH(QString, status);
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    // 65 seconds bring the clock to 18:55. A reading of 20:00 after the map load can then only
    // come from a reset.
    f.advance(65000);
    if (paused)
        f.startMatch();
    f.loadMap("Quad : 120");
    QVERIFY(!f.window().timerMatch().isRunning());
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("20:00"));
    // The load sets the clock and the state back but not the status text, so a paused match leaves
    // "Paused" standing although its state is "not started".
    QCOMPARE(f.window().lblMatchStatus().text(), status);
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    // Three seconds without a tick show that the match timer really stopped with the load.
    f.advance(3000);
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("20:00"));
    // Even when the match was paused before the load, this begins a new one at the full length
    // instead of resuming the old.
    f.startMatch();
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("20:00"));
}

void TestMatchTimer::countingUpPastTheLength_data()
{
    QTest::addColumn<QString>("tuned");
    QTest::addColumn<QString>("afterTick");
    QTest::newRow("one second before the length") << "19:59"
                                                  << "20:00";
    QTest::newRow("at the length") << "20:00"
                                   << "20:01";
    QTest::newRow("beyond the length") << "25:00"
                                       << "25:01";
}

// The end is reached at the length or anywhere beyond it: 20:00 and 25:00 both end with their next
// tick, one second further on. A test for the exact reading 20:00 would let those two run on
// without end.
void TestMatchTimer::countingUpPastTheLength()
{
    QFETCH(QString, tuned);
    QFETCH(QString, afterTick);
    MainWindowFixture f(counting(false));
    f.startMatch();
    // Only three seconds have been played when the text is set, so it is the reading of the clock
    // that ends the match, not the time since its start.
    f.advance(3000);
    f.window().setMatchTimerText(tuned);
    f.advance(1000);
    QCOMPARE(f.window().lblMatchTimer().text(), afterTick);
    QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
    QVERIFY(!f.window().timerMatch().isRunning());
}

QTEST_MAIN(TestMatchTimer)
#include "tst_matchtimer.moc"
