/*
 * Drives the item rows of the main window with mouse events and advancing time, and checks what
 * the countdown does at each step. A test builds its own fixture, loads a small map, starts the
 * match, then clicks a row and compares its labels, timers and counters. The match has to be
 * running before a left click, as a stopped clock refuses it with a message. Times passed to the
 * fixture are milliseconds, so 1000 brings one countdown tick. No window state carries over
 * between tests or data rows.
 */
#include "support/TestFixture.h"

#include <QTest>

using platform::MsgButtons;
using platform::MsgIcon;

namespace
{

// Colours of the test settings.
constexpr double IdleTimerColor = 8421504;
constexpr double ActiveTimerColor = 65280;
constexpr double IdleItemColor = 12632256;
constexpr double ActiveItemColor = 16777215;
constexpr double LastSecondsTimerColor = 255;

// Both the text of an idle row and the one a countdown ends on, so this text alone does not tell
// idle from flashing.
const QString Zero = QStringLiteral("00:00");

// The four timing states, told apart as the row itself tells them.
enum class State { Idle, Counting, Held, Flashing };

// The order of the checks matters. A flashing row normally reads 00:00 just like an idle one, so
// the flash timer has to be asked before the text. With neither timer running, a text other than
// 00:00 means a countdown was stopped part way, for example Held at 00:17.
State stateOf(const ItemRow& r)
{
    if (r.timerItem->isRunning())
        return State::Counting;
    if (r.timerFlash->isRunning())
        return State::Flashing;
    return r.lblTimer->text() == Zero ? State::Idle : State::Held;
}

} // namespace

// Lets State be the type of a test data column. The macro specialises a Qt template, so it has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(State)

class TestCountdown : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs the private slots as tests. A slot ending in _data is not a test itself: it
    // fills the table for the slot of the same name, which then runs once per table row. Renaming
    // one of a pair means renaming the other.
    void thirtySecondItem();
    void respawnOfZeroOrLess_data();
    void respawnOfZeroOrLess();
    void lastSeconds_data();
    void lastSeconds();
    void nextRespawnText_data();
    void nextRespawnText();
    void timedItemCountCountsStartsOnly();
    void timedItemCountStopsAtLimit_data();
    void timedItemCountStopsAtLimit();
    void refusedWhileClockStopped_data();
    void refusedWhileClockStopped();
    void rightReleaseResets_data();
    void rightReleaseResets();
    void leftClickHoldsThenResumes();
    void releaseOnRowAtZeroStartsAfresh_data();
    void releaseOnRowAtZeroStartsAfresh();
    void startedRowShowsNextRespawnWithColumnOff();
    void resetHidesNextRespawnWhileGoing_data();
    void resetHidesNextRespawnWhileGoing();
};

void TestCountdown::thirtySecondItem()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    ItemRow& r = f.row(1);
    QCOMPARE(stateOf(r), State::Idle);
    f.startMatch();
    f.click(*r.lblItem);

    QCOMPARE(stateOf(r), State::Counting);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:30"));
    QCOMPARE(r.lblTimer->foreColor(), ActiveTimerColor);
    QVERIFY(r.lblTimer->bold());
    QCOMPARE(r.lblTimer->fontSize(), 8.0);
    QCOMPARE(r.lblItem->foreColor(), ActiveItemColor);
    QVERIFY(r.lblItem->bold());
    // The match clock starts at 20:00 and counts down, so an item back in 30 seconds returns at
    // 19:30.
    QCOMPARE(r.lblTimerGlobal->text(), QStringLiteral("19:30"));
    QCOMPARE(r.lblTimerGlobal->foreColor(), ActiveTimerColor);
    // The next-respawn label keeps the idle bold: only its colour turns active.
    QVERIFY(!r.lblTimerGlobal->bold());

    // 999 ms and then 1 ms pin the first tick to exactly one full second after the click. The 28
    // further ticks take 00:29 down to 00:01.
    f.advance(999);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:30"));
    f.advance(1);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:29"));
    f.advance(28000);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:01"));
    // Computed once at the start; the ticks leave it alone.
    QCOMPARE(r.lblTimerGlobal->text(), QStringLiteral("19:30"));
    QCOMPARE(stateOf(r), State::Counting);

    // The thirtieth tick ends the countdown: the next-respawn text is emptied, not set to 00:00,
    // and the flash timer takes over from the countdown timer.
    f.advance(1000);
    QCOMPARE(r.lblTimer->text(), Zero);
    QCOMPARE(r.lblTimerGlobal->text(), QString());
    QCOMPARE(stateOf(r), State::Flashing);
    QCOMPARE(r.ClickCount, 2);
    QVERIFY(r.lblTimer->isVisible());
    // The flash begins with the label visible, and its first step, 333 ms later, hides it.
    f.advance(333);
    QVERIFY(!r.lblTimer->isVisible());
}

void TestCountdown::respawnOfZeroOrLess_data()
{
    QTest::addColumn<QByteArray>("respawn");
    QTest::addColumn<QString>("started");     // the countdown right after the start
    QTest::addColumn<QString>("nextRespawn"); // with the clock counting down from 20:00
    // The texts fit minutes rounded down and a seconds remainder that keeps its sign. One second
    // below zero gives minute -1 and second -1, hence -1:-1; -66 seconds gives minute -2 and
    // second -6, hence -2:-6.
    QTest::addColumn<QString>("firstTick");
    // Counting from a time already at or below zero never meets zero on the way down: the
    // first tick must end it, or the row would count below zero for good.
    QTest::newRow("0 seconds") << QByteArray("0") << "00:00"
                               << "20:00"
                               << "-1:-1";
    // "-1:-5" reads back as -65 seconds, so the tick writes one less than that.
    QTest::newRow("-5 seconds") << QByteArray("-5") << "-1:-5"
                                << "20:05"
                                << "-2:-6";
}

void TestCountdown::respawnOfZeroOrLess()
{
    QFETCH(QByteArray, respawn);
    QFETCH(QString, started);
    QFETCH(QString, nextRespawn);
    QFETCH(QString, firstTick);
    MainWindowFixture f;
    f.loadMap("Rail : " + respawn);
    ItemRow& r = f.row(1);
    f.startMatch();
    f.click(*r.lblItem);
    QCOMPARE(stateOf(r), State::Counting);
    QCOMPARE(r.lblTimer->text(), started);
    QCOMPARE(r.lblTimerGlobal->text(), nextRespawn);

    f.advance(1000);
    QCOMPARE(r.lblTimer->text(), firstTick);
    QCOMPARE(stateOf(r), State::Flashing);
    QCOMPARE(r.lblTimerGlobal->text(), QString());
    // Below the last seconds, as every ending countdown is.
    QCOMPARE(r.lblTimer->foreColor(), LastSecondsTimerColor);
    // Two more seconds would bring two more ticks if the countdown timer were still going, so an
    // unchanged text shows that it stopped. These 2000 ms are taken off the 12 * 333 = 3996 ms of
    // the flash below.
    f.advance(2000);
    QCOMPARE(r.lblTimer->text(), firstTick);
    QCOMPARE(stateOf(r), State::Flashing);

    // Twelve flash steps after the end the row is idle and can be started again.
    f.advance(12 * 333 - 2000);
    QCOMPARE(stateOf(r), State::Idle);
    QCOMPARE(r.lblTimer->text(), Zero);
    // Twelve steps are an even number of toggles, so the label ends up visible again.
    QVERIFY(r.lblTimer->isVisible());
    f.click(*r.lblItem);
    QCOMPARE(stateOf(r), State::Counting);
    QCOMPARE(f.vars().TimedItemCount, 2);
}

void TestCountdown::lastSeconds_data()
{
    QTest::addColumn<QByteArray>("lastSeconds");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("lastLook");
    // The limit is inclusive: with 5 configured, 00:06 keeps the active look and 00:05 already has
    // the last-seconds one.
    QTest::newRow("5: 00:06 still active") << QByteArray("5") << "00:06" << false;
    QTest::newRow("5: 00:05 is the first") << QByteArray("5") << "00:05" << true;
    QTest::newRow("5: 00:01") << QByteArray("5") << "00:01" << true;
    QTest::newRow("5: 00:00") << QByteArray("5") << "00:00" << true;
    // The tick that reaches zero applies the last-seconds look before the flash starts.
    QTest::newRow("0: 00:01 still active") << QByteArray("0") << "00:01" << false;
    QTest::newRow("0: only 00:00") << QByteArray("0") << "00:00" << true;
}

void TestCountdown::lastSeconds()
{
    QFETCH(QByteArray, lastSeconds);
    QFETCH(QString, text);
    QFETCH(bool, lastLook);
    MainWindowFixture f(MainWindowFixture::settingsWith("LastSeconds", lastSeconds));
    f.loadMap("Rail : 10");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    // Ticks until the wanted text shows. Ten ticks are enough to go from 00:10 to 00:00, and the
    // bound keeps a text that never appears from looping for ever; the comparison below then
    // fails.
    for (int s = 0; s < 10 && r.lblTimer->text() != text; ++s)
        f.advance(1000);
    QCOMPARE(r.lblTimer->text(), text);
    QCOMPARE(r.lblTimer->foreColor(), lastLook ? LastSecondsTimerColor : ActiveTimerColor);
    QCOMPARE(r.lblTimer->fontSize(), lastLook ? 9.0 : 8.0);
}

void TestCountdown::nextRespawnText_data()
{
    QTest::addColumn<QByteArray>("reverse");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QByteArray>("respawn");
    QTest::addColumn<QString>("countdown");
    // When the respawn falls after the end of the match the result is negative: 20 - 30 = -10
    // seconds, written as minute -1 and second -10.
    QTest::addColumn<QString>("nextRespawn");
    QTest::newRow("counting down from 12:00")
        << QByteArray("True") << "12:00" << QByteArray("30") << "00:30"
        << "11:30";
    // The item is back after the match: the coach still sees by how much.
    QTest::newRow("counting down past the end")
        << QByteArray("True") << "00:20" << QByteArray("30") << "00:30"
        << "-1:-10";
    // With a clock that counts up the respawn time is added: 330 + 30 = 360 seconds, which is
    // 06:00.
    QTest::newRow("counting up from 05:30")
        << QByteArray("False") << "05:30" << QByteArray("30") << "00:30"
        << "06:00";
    // The countdown rounds 2.5 to 2 (halves to even); the next respawn subtracts 2.5 and
    // rounds 717.5 to 718.
    QTest::newRow("fraction of a second")
        << QByteArray("True") << "12:00" << QByteArray("2.5") << "00:02"
        << "11:58";
}

void TestCountdown::nextRespawnText()
{
    QFETCH(QByteArray, reverse);
    QFETCH(QString, clock);
    QFETCH(QByteArray, respawn);
    QFETCH(QString, countdown);
    QFETCH(QString, nextRespawn);
    MainWindowFixture f(MainWindowFixture::settingsWith("MatchTimerReverse", reverse));
    f.loadMap("Item : " + respawn);
    f.startMatch();
    // The clock text has to be set before the click, because the next respawn is worked out from
    // it once, when the countdown starts.
    f.window().setMatchTimerText(clock);
    f.click(*f.row(1).lblTimer);
    QCOMPARE(f.row(1).lblTimer->text(), countdown);
    QCOMPARE(f.row(1).lblTimerGlobal->text(), nextRespawn);
}

void TestCountdown::timedItemCountCountsStartsOnly()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    ItemRow& r = f.row(1);
    f.click(*r.lblItem); // refused: the match has not started
    QCOMPARE(f.vars().TimedItemCount, 0);
    f.startMatch();
    f.click(*r.lblItem);
    QCOMPARE(f.vars().TimedItemCount, 1);
    f.advance(2000);
    // A left press alone holds the row and the release resumes it, so the two halves of a click
    // are sent apart here to see the state in between.
    f.press(*r.lblItem); // hold
    QCOMPARE(stateOf(r), State::Held);
    f.release(*r.lblItem); // resume
    QCOMPARE(stateOf(r), State::Counting);
    QCOMPARE(f.vars().TimedItemCount, 1);
    f.click(*r.lblItem, Qt::RightButton); // reset
    QCOMPARE(f.vars().TimedItemCount, 1);
    f.click(*r.lblItem);
    QCOMPARE(f.vars().TimedItemCount, 2);
}

void TestCountdown::timedItemCountStopsAtLimit_data()
{
    // The count is loaded from the settings, which lets the test begin one below the limit instead
    // of timing thousands of items.
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<int>("after");
    QTest::newRow("reaches the limit") << QByteArray("32766") << 32767;
    QTest::newRow("stays at the limit") << QByteArray("32767") << 32767;
}

void TestCountdown::timedItemCountStopsAtLimit()
{
    QFETCH(QByteArray, stored);
    QFETCH(int, after);
    MainWindowFixture f(MainWindowFixture::settingsWith("TimedItems", stored));
    f.loadMap("Rail : 30");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    QCOMPARE(int(f.vars().TimedItemCount), after);
    // Reaching the limit stops only the count: the item itself is still timed.
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:30"));
}

void TestCountdown::refusedWhileClockStopped_data()
{
    QTest::addColumn<bool>("paused");
    QTest::addColumn<QString>("text");
    QTest::newRow("match not started")
        << false << QStringLiteral("Match not started\r\nStart/unpause the Match Timer first !");
    QTest::newRow("match paused") << true
                                  << QStringLiteral(
                                         "Match paused\r\nStart/unpause the Match Timer first !");
}

void TestCountdown::refusedWhileClockStopped()
{
    QFETCH(bool, paused);
    QFETCH(QString, text);
    MainWindowFixture f;
    f.loadMap("Rail : 30\r\nQuad : 120");
    // This row is really held only in the paused case, where it has counted from 00:30 to 00:27.
    // Before the match starts both rows are idle.
    ItemRow& held = f.row(1);
    ItemRow& idle = f.row(2);
    if (paused) {
        f.startMatch();
        f.click(*held.lblItem);
        f.advance(3000);
        f.startMatch(); // second press: pause
    }
    // Taken before the refused clicks, since the paused case has already counted one start and the
    // other case none.
    const int countBefore = f.vars().TimedItemCount;
    const QString heldText = held.lblTimer->text();

    f.click(*idle.lblItem);
    f.click(*held.lblTimer);
    // One message per refused click: the press and the release must not each bring up a box.
    QCOMPARE(f.messageCount(), 2);
    const auto* box = f.lastMessage();
    QCOMPARE(box->title, QStringLiteral("Cannot time items now !"));
    QCOMPARE(box->text, text);
    QCOMPARE(box->icon, MsgIcon::None);
    QCOMPARE(box->buttons, MsgButtons::OK);

    QCOMPARE(f.vars().TimedItemCount, countBefore);
    QCOMPARE(stateOf(idle), State::Idle);
    QCOMPARE(idle.lblTimer->foreColor(), IdleTimerColor);
    QVERIFY(!idle.timerClick->isRunning());
    QCOMPARE(held.lblTimer->text(), heldText);
    QVERIFY(!held.timerItem->isRunning());
    QVERIFY(!held.timerClick->isRunning());
}

void TestCountdown::rightReleaseResets_data()
{
    QTest::addColumn<State>("from");
    QTest::newRow("counting at 00:17") << State::Counting;
    QTest::newRow("held at 00:17") << State::Held;
    QTest::newRow("flashing") << State::Flashing;
}

void TestCountdown::rightReleaseResets()
{
    QFETCH(State, from);
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    // 13 ticks bring 00:30 to 00:17. For the flash, the extra 333 ms run its first step, so the
    // label is hidden when the reset comes and has to be shown again by it.
    f.advance(from == State::Flashing ? 30000 + 333 : 13000);
    // The left button is not released, since that would resume the countdown; the right button is
    // then used on a row still held.
    if (from == State::Held)
        f.press(*r.lblItem);
    QCOMPARE(stateOf(r), from);
    if (from != State::Flashing)
        QCOMPARE(r.lblTimer->text(), QStringLiteral("00:17"));

    f.press(*r.lblItem, Qt::RightButton);
    if (from == State::Counting) {
        // A right press is nothing: the row goes on counting while the button is down.
        QCOMPARE(stateOf(r), State::Counting);
        f.advance(1000);
        QCOMPARE(r.lblTimer->text(), QStringLiteral("00:16"));
    }
    f.release(*r.lblItem, Qt::RightButton);
    QCOMPARE(stateOf(r), State::Idle);
    QCOMPARE(r.lblTimer->text(), Zero);
    QCOMPARE(r.lblTimer->foreColor(), IdleTimerColor);
    QVERIFY(!r.lblTimer->bold());
    QCOMPARE(r.lblItem->foreColor(), IdleItemColor);
    QVERIFY(!r.lblItem->bold());
    QVERIFY(r.lblTimer->isVisible());
    QVERIFY(!r.timerClick->isRunning());
    // A reset row is told from a started one by this value, 3 against 2, and its flash count is
    // back at the full twelve steps.
    QCOMPARE(r.ClickCount, 3);
    QCOMPARE(r.FlashCount, 12);
    // Long enough for two countdown ticks or six flash steps, so a timer left running by the reset
    // would show up here.
    f.advance(2000);
    QCOMPARE(stateOf(r), State::Idle);
    QVERIFY(r.lblTimer->isVisible());
}

void TestCountdown::leftClickHoldsThenResumes()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    // Five ticks and half a second: the text is 00:25 and the sixth tick is only 500 ms away when
    // the press comes.
    f.advance(5500);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:25"));
    f.press(*r.lblFond);
    QCOMPARE(stateOf(r), State::Held);
    f.advance(2000);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:25"));
    f.release(*r.lblFond);
    QCOMPARE(stateOf(r), State::Counting);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:25"));
    // Holding does not move the next respawn: it keeps the value from the start although the
    // countdown now ends later.
    QCOMPARE(r.lblTimerGlobal->text(), QStringLiteral("19:30"));
    // The partial second before the press is lost: the next tick is a full second after
    // the release.
    f.advance(999);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:25"));
    f.advance(1);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:24"));
    QCOMPARE(f.vars().TimedItemCount, 1);
}

void TestCountdown::releaseOnRowAtZeroStartsAfresh_data()
{
    QTest::addColumn<bool>("afterMatchEnd");
    QTest::newRow("flashing row") << false;
    // The end-of-match blink leaves every row marked as started.
    QTest::newRow("idle row after the end of a match") << true;
}

void TestCountdown::releaseOnRowAtZeroStartsAfresh()
{
    QFETCH(bool, afterMatchEnd);
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    if (afterMatchEnd) {
        f.window().setMatchTimerText(QStringLiteral("00:01"));
        f.advance(1000 + 40);
        QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
        // The end of the match put the clock back to not started, so a click would be refused
        // without this second start.
        f.startMatch();
        QCOMPARE(stateOf(r), State::Idle);
    } else {
        f.click(*r.lblItem);
        f.advance(30000 + 333);
        QCOMPARE(stateOf(r), State::Flashing);
    }
    // Both routes must arrive at the same awkward state: a row marked as started with nothing left
    // to count. The click below has to begin a new countdown from it, not resume one at 00:00.
    QCOMPARE(r.ClickCount, 2);
    const int countBefore = f.vars().TimedItemCount;

    f.click(*r.lblItem);
    QCOMPARE(stateOf(r), State::Counting);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:30"));
    QVERIFY(r.lblTimer->isVisible());
    QVERIFY(!r.timerFlash->isRunning());
    QCOMPARE(f.vars().TimedItemCount, countBefore + 1);
    f.advance(1000);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:29"));
}

void TestCountdown::startedRowShowsNextRespawnWithColumnOff()
{
    MainWindowFixture f;
    // The test means something only while the column is off by default; otherwise the label of the
    // second row would be visible too.
    QVERIFY(!f.vars().ShowItemsTimers);
    f.loadMap("Rail : 30\r\nQuad : 120");
    f.startMatch();
    f.click(*f.row(1).lblItem);
    QVERIFY(f.row(1).lblTimerGlobal->isVisible());
    QVERIFY(!f.row(2).lblTimerGlobal->isVisible());
}

void TestCountdown::resetHidesNextRespawnWhileGoing_data()
{
    QTest::addColumn<QString>("matchState");
    QTest::addColumn<QByteArray>("column");
    QTest::addColumn<bool>("shown");
    // After a reset the label stays visible only when the column is on and the clock is not going;
    // a going match hides it even with the column on.
    QTest::newRow("going, column on") << "going" << QByteArray("True") << false;
    QTest::newRow("going, column off") << "going" << QByteArray("False") << false;
    QTest::newRow("not started, column on") << "not started" << QByteArray("True") << true;
    QTest::newRow("not started, column off") << "not started" << QByteArray("False") << false;
    QTest::newRow("paused, column on") << "paused" << QByteArray("True") << true;
    QTest::newRow("paused, column off") << "paused" << QByteArray("False") << false;
}

void TestCountdown::resetHidesNextRespawnWhileGoing()
{
    QFETCH(QString, matchState);
    QFETCH(QByteArray, column);
    QFETCH(bool, shown);
    MainWindowFixture f(MainWindowFixture::settingsWith("ShowItemsTimers", column));
    f.loadMap("Rail : 30");
    ItemRow& r = f.row(1);
    if (matchState != QStringLiteral("not started")) {
        f.startMatch();
        f.click(*r.lblItem);
        f.advance(3000);
        if (matchState == QStringLiteral("paused"))
            f.startMatch();
    }
    // Confirms that the setup reached the wanted state, since the second startMatch() call pauses
    // only a match that is going.
    QCOMPARE(f.vars().MatchState, matchState);
    // Unlike a left click, a right click is not refused while the clock is stopped, and it resets
    // the label of a row that was never started too.
    f.click(*r.lblItem, Qt::RightButton);
    QCOMPARE(r.lblTimerGlobal->isVisible(), shown);
    // A reset writes 00:00 here, whereas a countdown that runs out leaves the text empty.
    QCOMPARE(r.lblTimerGlobal->text(), Zero);
    QCOMPARE(r.lblTimerGlobal->foreColor(), IdleTimerColor);
    QCOMPARE(r.lblTimerGlobal->fontSize(), 8.0);
}

// Supplies main() with the application object that widgets need. The moc output is included after
// it because a class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestCountdown)
#include "tst_countdown.moc"
