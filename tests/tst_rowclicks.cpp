/*
 * Plays mouse presses and elapsed time into a window fixture and checks how the item rows answer.
 * A click starts a row's countdown on timerItem and a short blink on timerClick; a countdown that
 * reaches zero hands over to timerFlash, which ends by resetting the row. Each test builds its own
 * fixture, loads a map and starts the match before it clicks, because rows are created from the
 * map and numbered from 1. Times are in milliseconds, and many checks sit exactly on a timer step,
 * so changing one advance shifts those after it.
 */
#include "support/TestFixture.h"

#include <QTest>
#include <array>

namespace
{

// Countdown text of an idle row, of a reset one, and of one that is still flashing.
const QString Zero = QStringLiteral("00:00");

// The four members that blink, in the order the blink toggles them.
std::array<const platform::Control*, 4> blinkingMembers(const ItemRow& r)
{
    // The pointers are borrowed from the row, so they must not outlive it.
    return {r.lblFond.get(), r.lblTimer.get(), r.lblItem.get(), r.ico.get()};
}

// A snapshot by value, indexed like blinkingMembers, so that a state taken earlier can be compared
// with a later one.
std::array<bool, 4> visibility(const ItemRow& r)
{
    std::array<bool, 4> v{};
    const auto members = blinkingMembers(r);
    for (std::size_t m = 0; m < members.size(); ++m)
        v[m] = members[m]->isVisible();
    return v;
}

// The blink inverts each member instead of hiding them all. A row without an icon goes from {true,
// true, true, false} to {false, false, false, true}: its empty icon shows for one step.
std::array<bool, 4> toggled(std::array<bool, 4> v)
{
    for (bool& b : v)
        b = !b;
    return v;
}

} // namespace

class TestRowClicks : public QObject
{
    Q_OBJECT
private slots:
    void pressOnIdleRowDoesNothing();
    void startBlinksOnce_data();
    void startBlinksOnce();
    void middlePressDoesNotHold();
    void nextRespawnLabelTakesClicksToo();
    void flashSteps_data();
    void flashSteps();
    void flashLooksLikeLastSecondsUntilReset();
    void pauseDuringFlash();
    void endOfMatchBlinksEveryRowTwice();
    void blinkCutShortLeavesTheRowShown_data();
    void blinkCutShortLeavesTheRowShown();
};

void TestRowClicks::pressOnIdleRowDoesNothing()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.press(*r.lblItem);
    QCOMPARE(r.lblTimer->text(), Zero);
    QVERIFY(!r.timerItem->isRunning());
    QVERIFY(!r.timerClick->isRunning());
    // 3 is the resting value, which a reset and the end of a flash also leave. A blink that has
    // run out leaves 2.
    QCOMPARE(r.ClickCount, 3);
    QCOMPARE(f.messageCount(), 0);
}

void TestRowClicks::startBlinksOnce_data()
{
    QTest::addColumn<QString>("member");
    QTest::addColumn<QPoint>("spot"); // a point where that member is the topmost control
    QTest::addColumn<int>("button");
    // Row 1 lies at y 600..960 (its top under the match status): icon 380..680 from y 615,
    // name and countdown from y 650 to 905, countdown from x 1300.
    QTest::newRow("icon, left") << "ico" << QPoint(530, 630) << int(Qt::LeftButton);
    // y 940 is below the labels, which end at 905, but still inside the row, which ends at 960.
    QTest::newRow("background, left") << "lblFond" << QPoint(1250, 940) << int(Qt::LeftButton);
    QTest::newRow("name, left") << "lblItem" << QPoint(1000, 780) << int(Qt::LeftButton);
    QTest::newRow("countdown, left") << "lblTimer" << QPoint(1540, 780) << int(Qt::LeftButton);
    QTest::newRow("name, middle") << "lblItem" << QPoint(1000, 780) << int(Qt::MiddleButton);
    QTest::newRow("background, middle") << "lblFond" << QPoint(1250, 940) << int(Qt::MiddleButton);
}

void TestRowClicks::startBlinksOnce()
{
    QFETCH(QString, member);
    QFETCH(QPoint, spot);
    QFETCH(int, button);
    MainWindowFixture f(MainWindowFixture::settingsWith("ShowItemsTimers", "True"));
    f.loadMap("ICO_QUAD Quad : 120");
    f.startMatch();
    ItemRow& r = f.row(1);
    // The countdown is the fallback, so a misspelt member name in the data would end up here.
    const platform::Control* target = r.lblTimer.get();
    if (member == QStringLiteral("ico"))
        target = r.ico.get();
    else if (member == QStringLiteral("lblFond"))
        target = r.lblFond.get();
    else if (member == QStringLiteral("lblItem"))
        target = r.lblItem.get();
    // If the layout moves, the test fails here instead of quietly clicking another control.
    QCOMPARE(f.window().controlAt(spot), target);

    f.pressAt(spot, Qt::MouseButton(button));
    f.releaseAt(spot, Qt::MouseButton(button));
    QCOMPARE(r.lblTimer->text(), QStringLiteral("02:00"));
    QVERIFY(r.timerItem->isRunning());
    const std::array<bool, 4> shown{true, true, true, true};
    QCOMPARE(visibility(r), shown);
    QVERIFY(r.lblTimerGlobal->isVisible());

    // One blink step takes 10 ms: the first inverts the row, the second restores it and stops the
    // timer.
    f.advance(10);
    QCOMPARE(visibility(r), toggled(shown));
    // The next-respawn label is not part of the blink.
    QVERIFY(r.lblTimerGlobal->isVisible());
    QVERIFY(r.timerClick->isRunning());

    f.advance(10);
    QCOMPARE(visibility(r), shown);
    QVERIFY(!r.timerClick->isRunning());
    QCOMPARE(r.ClickCount, 2);
    // Long enough for a hundred more steps, to show that the blink does not start again.
    f.advance(1000);
    QCOMPARE(visibility(r), shown);
}

void TestRowClicks::middlePressDoesNotHold()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    f.advance(2000);
    // Two seconds have gone, so the row reads 00:28. The middle button must leave the countdown
    // running, and the next second brings 00:27.
    f.press(*r.lblItem, Qt::MiddleButton);
    QVERIFY(r.timerItem->isRunning());
    f.advance(1000);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:27"));
    // Its release is a resume of a running countdown: nothing changes, nothing is counted.
    f.release(*r.lblItem, Qt::MiddleButton);
    QVERIFY(r.timerItem->isRunning());
    QCOMPARE(f.vars().TimedItemCount, 1);
    f.advance(1000);
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:26"));
}

void TestRowClicks::nextRespawnLabelTakesClicksToo()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("ShowItemsTimers", "True"));
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    f.advance(1000);
    // Makes sure the label itself is hit at its centre, not a control above it.
    QCOMPARE(f.window().controlAt(r.lblTimerGlobal->geometry().center()), r.lblTimerGlobal.get());
    // The default button holds the countdown while it is down and lets it go on when released.
    f.press(*r.lblTimerGlobal);
    QVERIFY(!r.timerItem->isRunning());
    f.release(*r.lblTimerGlobal);
    QVERIFY(r.timerItem->isRunning());
    f.click(*r.lblTimerGlobal, Qt::RightButton);
    QCOMPARE(r.lblTimer->text(), Zero);
    QVERIFY(!r.timerItem->isRunning());
}

void TestRowClicks::flashSteps_data()
{
    QTest::addColumn<QByteArray>("lastFlash");
    QTest::addColumn<int>("steps");
    // A flash step takes 333 ms, so twelve of them last 3996 ms.
    QTest::newRow("12: about four seconds") << QByteArray("12") << 12;
    QTest::newRow("2") << QByteArray("2") << 2;
    // The first step hides the text and at once resets the row: no flash is seen.
    QTest::newRow("1: no flash seen") << QByteArray("1") << 1;
    // Zero still takes one step, because the row is reset only when the flash timer first fires.
    QTest::newRow("0: no flash seen") << QByteArray("0") << 1;
}

void TestRowClicks::flashSteps()
{
    QFETCH(QByteArray, lastFlash);
    QFETCH(int, steps);
    MainWindowFixture f(MainWindowFixture::settingsWith("LastFlash", lastFlash));
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    // The thirtieth tick brings the row to zero and starts the flash in the same moment, with the
    // text still shown.
    f.advance(30000);
    QCOMPARE(r.lblTimer->text(), Zero);
    QVERIFY(r.timerFlash->isRunning());
    QVERIFY(r.lblTimer->isVisible());
    // Odd steps hide the text and even ones show it. The loop leaves out the last step, which
    // resets the row instead; with one step it does not run at all.
    for (int step = 1; step < steps; ++step) {
        f.advance(333);
        QCOMPARE(r.lblTimer->isVisible(), step % 2 == 0);
        QVERIFY(r.timerFlash->isRunning());
    }
    f.advance(333);
    QVERIFY(r.lblTimer->isVisible());
    QVERIFY(!r.timerFlash->isRunning());
    QCOMPARE(r.ClickCount, 3);
    QCOMPARE(r.lblTimer->text(), Zero);
    f.advance(5000);
    QVERIFY(r.lblTimer->isVisible());
}

void TestRowClicks::flashLooksLikeLastSecondsUntilReset()
{
    MainWindowFixture f;
    f.loadMap("Rail : 3");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    // Three seconds of countdown, then eleven of the twelve default steps, so that one step is
    // left before the reset.
    f.advance(3000 + 333 * 11);
    QVERIFY(r.timerFlash->isRunning());
    QCOMPARE(r.lblTimer->foreColor(), 255.0);
    QCOMPARE(r.lblTimer->fontSize(), 9.0);
    f.advance(333);
    QVERIFY(!r.timerFlash->isRunning());
    QCOMPARE(r.lblTimer->foreColor(), 8421504.0);
    QCOMPARE(r.lblTimer->fontSize(), 8.0);
}

void TestRowClicks::pauseDuringFlash()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    // FlashCount goes down from 12 by one a step. The extra 100 ms keeps the checks away from the
    // step boundary, so each later advance of 333 ms crosses exactly one step.
    f.advance(30000 + 2 * 333 + 100); // two steps flashed, ten to go
    QCOMPARE(r.FlashCount, 10);
    f.startMatch(); // pause
    QCOMPARE(f.vars().MatchState, QStringLiteral("paused"));
    bool shown = r.lblTimer->isVisible();
    // While paused the text keeps blinking but FlashCount stands still. 25 steps are more than the
    // ten left, so a count that went on would have ended the flash.
    for (int step = 0; step < 25; ++step) {
        f.advance(333);
        QCOMPARE(r.lblTimer->isVisible(), !shown);
        shown = !shown;
    }
    QVERIFY(r.timerFlash->isRunning());
    QCOMPARE(r.FlashCount, 10);

    f.startMatch(); // resume
    f.advance(9 * 333);
    QVERIFY(r.timerFlash->isRunning());
    // The odd 25 paused steps left the text hidden, and ten more inversions would leave it hidden
    // again. The reset itself has to show it.
    f.advance(333);
    QVERIFY(!r.timerFlash->isRunning());
    QVERIFY(r.lblTimer->isVisible());
    QCOMPARE(r.lblTimer->text(), Zero);
}

void TestRowClicks::endOfMatchBlinksEveryRowTwice()
{
    MainWindowFixture f;
    // Counting, idle without icon, and flashing when the match ends.
    f.loadMap("ICO_QUAD Quad : 120\r\nRail : 10\r\nICO_RA : 2");
    f.startMatch();
    // With three seconds left, row 3's two-second countdown runs out one second before the match
    // does and is flashing by then.
    f.window().setMatchTimerText(QStringLiteral("00:03"));
    f.click(*f.row(1).lblItem);
    f.click(*f.row(3).lblTimer);
    f.advance(3000);
    QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
    QVERIFY(f.row(3).timerFlash->isRunning());

    // The state is recorded because it differs by row: row 3's flash steps at 2333, 2666 and 2999
    // ms have left its countdown hidden. Its next step is due at 3332 ms, after the blink is over.
    // Slot 0 is unused, so rows index directly.
    std::array<std::array<bool, 4>, 4> before;
    std::array<bool, 4> nextRespawnBefore{};
    for (int i = 1; i <= 3; ++i) {
        before[std::size_t(i)] = visibility(f.row(i));
        nextRespawnBefore[std::size_t(i)] = f.row(i).lblTimerGlobal->isVisible();
        // 4 makes the blink run four steps, which is twice hidden and back.
        QCOMPARE(f.row(i).ClickCount, 4);
        QVERIFY(f.row(i).timerClick->isRunning());
    }
    for (int step = 1; step <= 4; ++step) {
        f.advance(10);
        for (int i = 1; i <= 3; ++i) {
            const auto expected =
                step % 2 == 1 ? toggled(before[std::size_t(i)]) : before[std::size_t(i)];
            QCOMPARE(visibility(f.row(i)), expected);
            QCOMPARE(f.row(i).lblTimerGlobal->isVisible(), nextRespawnBefore[std::size_t(i)]);
        }
    }
    for (int i = 1; i <= 3; ++i) {
        QCOMPARE(f.row(i).ClickCount, 2);
        QVERIFY(!f.row(i).timerClick->isRunning());
    }
    QVERIFY(f.row(1).lblFond->isVisible() && f.row(1).ico->isVisible());
    // The end of the match stops no countdown and no flash.
    QVERIFY(f.row(1).timerItem->isRunning());
    QVERIFY(f.row(3).timerFlash->isRunning());
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("01:57"));
    // The four blink steps used 40 ms of this second, so this lands exactly on the row's fourth
    // tick.
    f.advance(1000 - 40);
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("01:56"));
}

void TestRowClicks::blinkCutShortLeavesTheRowShown_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QString>("cut");
    // Each stops or restarts the blink one step in, while the row is hidden; the row then
    // stayed hidden until the next map load.
    QTest::newRow("reset by a right click") << QByteArray("ICO_QUAD Quad : 120") << "reset";
    // The hidden step shows this row's empty icon, so here the icon must end up hidden.
    QTest::newRow("reset, row without icon") << QByteArray("Rail : 30") << "reset";
    // The match ends between two steps: the blink goes on with four more, from hidden.
    QTest::newRow("end of the match") << QByteArray("ICO_QUAD Quad : 120") << "end";
    QTest::newRow("end of the match, row without icon") << QByteArray("Rail : 30") << "end";
}

void TestRowClicks::blinkCutShortLeavesTheRowShown()
{
    QFETCH(QByteArray, map);
    QFETCH(QString, cut);
    const bool hasIcon = map.startsWith("ICO_");
    MainWindowFixture f;
    f.loadMap(map);
    ItemRow& r = f.row(1);
    f.startMatch();
    if (cut == QLatin1String("end")) {
        f.window().setMatchTimerText(QStringLiteral("00:01"));
        f.advance(985); // the match ends at 1000 ms, between the blink's steps
    }
    f.click(*r.lblTimer);
    // In the "end" case the click comes at 985 ms, so the first step is at 995. The match ends at
    // 1000, before the second step at 1005.
    f.advance(10);
    QVERIFY(!r.lblFond->isVisible());
    QVERIFY(!r.lblItem->isVisible());

    if (cut == QLatin1String("reset")) {
        // The next-respawn label does not blink: it is what there is to click now.
        QVERIFY(r.lblTimerGlobal->isVisible());
        // Stopping the blink here would freeze the row hidden, so the reset must also restore what
        // is shown.
        f.click(*r.lblTimerGlobal, Qt::RightButton);
    } else {
        f.advance(5);
        QCOMPARE(f.window().lblMatchStatus().text(), QStringLiteral("Match Ended"));
    }
    // Four more inversions from a hidden row would end hidden, so the end of the blink must set
    // the visibility outright.
    f.advance(1000);
    QVERIFY(!r.timerClick->isRunning());
    QVERIFY(r.lblFond->isVisible());
    QVERIFY(r.lblItem->isVisible());
    QVERIFY(r.lblTimer->isVisible());
    QCOMPARE(r.ico->isVisible(), hasIcon);
    QCOMPARE(r.ClickCount, cut == QLatin1String("reset") ? 3 : 2);
}

QTEST_MAIN(TestRowClicks)
#include "tst_rowclicks.moc"
