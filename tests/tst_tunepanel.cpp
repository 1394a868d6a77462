/*
 * Exercises the small panel that sets the match clock by hand: where its buttons sit, how it opens
 * and closes, what each button does to the reading, and what a step leaves alone. Each test, and
 * each row of a table, builds its own MainWindowFixture, so no clock reading or match state
 * carries over. Table rows name a button as text and button() finds the widget. Some tests open
 * the panel from the menu and use real clicks and keys, which need a shown window; others call the
 * click handlers directly and look only at the clock and the match.
 */
#include "app/MainMenu.h"
#include "controls/Twips.h"
#include "support/TestFixture.h"
#include "timing/TunePanel.h"

#include <QAction>
#include <QMenu>
#include <QPushButton>
#include <QTest>

namespace
{

// Lets the data tables hold plain names instead of pointers, since the panel does not exist yet
// when the rows are made.
QPushButton* button(TunePanel& panel, const QString& name)
{
    if (name == QStringLiteral("cmdMinPlus"))
        return panel.cmdMinPlus();
    if (name == QStringLiteral("cmdMinMoins"))
        return panel.cmdMinMoins();
    if (name == QStringLiteral("cmdSecPlus"))
        return panel.cmdSecPlus();
    if (name == QStringLiteral("cmdSecMoins"))
        return panel.cmdSecMoins();
    // Any name other than the four above ends here, "cmdCloseTune" among them, so a row's name has
    // to be spelled exactly as in the comparisons.
    return panel.cmdCloseTune();
}

void openFromMenu(MainWindowFixture& f)
{
    // Takes the entry by position: the one that opens the panel must stay first in this menu.
    f.window().menu().mnuMatchTimer()->actions().constFirst()->trigger();
}

} // namespace

class TestTunePanel : public QObject
{
    Q_OBJECT
private slots:
    void places_data();
    void places();
    void showAndHide();
    void escapeHides();
    void buttons_data();
    void buttons();
    void tuningChangesOnlyTheClock();
    void startReplacesTuningBeforeIt();
};

void TestTunePanel::places_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QRect>("twips");
    // Minutes on the left, seconds on the right, "+" above "-".
    QTest::newRow("minute plus") << "cmdMinPlus"
                                 << "+" << QRect(0, 0, 300, 195);
    QTest::newRow("minute minus") << "cmdMinMoins"
                                  << "-" << QRect(0, 200, 300, 195);
    QTest::newRow("second plus") << "cmdSecPlus"
                                 << "+" << QRect(300, 0, 300, 195);
    QTest::newRow("second minus") << "cmdSecMoins"
                                  << "-" << QRect(300, 200, 300, 195);
    // Spans both columns, 300 + 300 = 600, and starts below the minus buttons, which end at 200 +
    // 195 = 395.
    QTest::newRow("OK") << "cmdCloseTune"
                        << "OK" << QRect(0, 420, 600, 255);
}

void TestTunePanel::places()
{
    QFETCH(QString, name);
    QFETCH(QString, caption);
    QFETCH(QRect, twips);
    MainWindowFixture f;
    TunePanel& panel = f.window().picTune();
    QCOMPARE(platform::twipsGeometry(&panel), QRect(1200, 630, 660, 735));
    QPushButton* b = button(panel, name);
    // A child widget's position counts from its parent, so the places in the table hold only if
    // the button sits directly in the panel.
    QCOMPARE(b->parentWidget(), &panel);
    QCOMPARE(b->text(), caption);
    QCOMPARE(platform::twipsGeometry(b), twips);
}

void TestTunePanel::showAndHide()
{
    MainWindowFixture f;
    TunePanel& panel = f.window().picTune();
    // A child widget counts as visible only when its window is shown, so without this step the
    // check for a hidden panel would prove nothing.
    QVERIFY(f.showActive());
    QVERIFY(!panel.isVisible());
    openFromMenu(f);
    QVERIFY(panel.isVisible());
    // Choosing the entry again must not act as a switch: the open panel stays open.
    openFromMenu(f);
    QVERIFY(panel.isVisible());
    QTest::mouseClick(panel.cmdCloseTune(), Qt::LeftButton);
    QVERIFY(!panel.isVisible());
    // Calls the handler directly because the button is hidden along with its panel; closing a
    // closed panel must leave it closed.
    panel.cmdCloseTune_Click();
    QVERIFY(!panel.isVisible());
}

void TestTunePanel::escapeHides()
{
    MainWindowFixture f;
    TunePanel& panel = f.window().picTune();
    QVERIFY(f.showActive());
    openFromMenu(f);
    QVERIFY(panel.isVisible());
    // The key goes to the main window, not to the panel, so Escape has to work without the focus
    // being in the panel.
    QTest::keyClick(&f.window(), Qt::Key_Escape);
    QVERIFY(!panel.isVisible());
    // Escape with the panel hidden changes nothing, and the panel opens again as before.
    QTest::keyClick(&f.window(), Qt::Key_Escape);
    openFromMenu(f);
    QVERIFY(panel.isVisible());
}

void TestTunePanel::buttons_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // The clock never goes to zero or below by hand.
    QTest::newRow("minute minus 01:01") << "cmdMinMoins"
                                        << "01:01"
                                        << "00:01";
    // 60 - 60 = 0, and a step that would reach zero is dropped whole instead of stopping at 00:01.
    QTest::newRow("minute minus 01:00 stays") << "cmdMinMoins"
                                              << "01:00"
                                              << "01:00";
    QTest::newRow("minute minus 00:30 stays") << "cmdMinMoins"
                                              << "00:30"
                                              << "00:30";
    QTest::newRow("minute minus 20:00") << "cmdMinMoins"
                                        << "20:00"
                                        << "19:00";
    QTest::newRow("second minus 00:02") << "cmdSecMoins"
                                        << "00:02"
                                        << "00:01";
    QTest::newRow("second minus 00:01 stays") << "cmdSecMoins"
                                              << "00:01"
                                              << "00:01";
    QTest::newRow("second minus 01:00") << "cmdSecMoins"
                                        << "01:00"
                                        << "00:59";
    QTest::newRow("second plus 00:59") << "cmdSecPlus"
                                       << "00:59"
                                       << "01:00";
    // 5999 + 1 = 6000 seconds, where the minutes grow to three digits.
    QTest::newRow("second plus 99:59") << "cmdSecPlus"
                                       << "99:59"
                                       << "100:00";
    QTest::newRow("minute plus 19:30") << "cmdMinPlus"
                                       << "19:30"
                                       << "20:30";
    // Zero cannot be reached with a minus, but a plus still leads away from it.
    QTest::newRow("minute plus 00:00") << "cmdMinPlus"
                                       << "00:00"
                                       << "01:00";
    // The largest time value, 546:07: a step past it stops there, and at it nothing happens.
    QTest::newRow("minute plus 545:30 stops at 546:07") << "cmdMinPlus"
                                                        << "545:30"
                                                        << "546:07";
    // 545 * 60 + 7 + 60 = 32767, exactly the largest value. The row before, 545:30, would come to
    // 32790 and is cut back to it.
    QTest::newRow("minute plus 545:07 reaches 546:07") << "cmdMinPlus"
                                                       << "545:07"
                                                       << "546:07";
    QTest::newRow("second plus 546:06 reaches 546:07") << "cmdSecPlus"
                                                       << "546:06"
                                                       << "546:07";
    QTest::newRow("minute plus 546:07 does nothing") << "cmdMinPlus"
                                                     << "546:07"
                                                     << "546:07";
    QTest::newRow("second plus 546:07 does nothing") << "cmdSecPlus"
                                                     << "546:07"
                                                     << "546:07";
    // A reading past the range, as a clock text may hold, is not pulled back by a plus.
    QTest::newRow("minute plus 600:00 does nothing") << "cmdMinPlus"
                                                     << "600:00"
                                                     << "600:00";
    // The other end of the range: a minus that would reach zero does nothing.
    QTest::newRow("minute minus 01:30 gives 00:30") << "cmdMinMoins"
                                                    << "01:30"
                                                    << "00:30";
    // 59 - 60 = -1, below zero, so the reading stays.
    QTest::newRow("minute minus 00:59 stays") << "cmdMinMoins"
                                              << "00:59"
                                              << "00:59";
}

void TestTunePanel::buttons()
{
    QFETCH(QString, name);
    QFETCH(QString, before);
    QFETCH(QString, after);
    MainWindowFixture f;
    QVERIFY(f.showActive());
    openFromMenu(f);
    // The match is not started, so nothing but the click can change this reading. The step works
    // from the text on the clock, which is how a row can begin at 600:00, beyond the largest time
    // value.
    f.window().setMatchTimerText(before);
    QTest::mouseClick(button(f.window().picTune(), name), Qt::LeftButton);
    QCOMPARE(f.window().lblMatchTimer().text(), after);
    // A step leaves the panel open, so that several can follow one another.
    QVERIFY(f.window().picTune().isVisible());
}

// Follows one match through a step by hand while it runs, another while it is paused, and the
// resume, checking after each what moved and what did not.
void TestTunePanel::tuningChangesOnlyTheClock()
{
    MainWindowFixture f;
    f.loadMap("Rail : 30");
    f.startMatch();
    f.window().setMatchTimerText(QStringLiteral("00:46"));
    // Starts the 30-second item with the clock at 00:46, so its end is due at 46 - 30 = 16
    // seconds, the 00:16 checked below.
    f.click(*f.row(1).lblItem);
    f.advance(1000);
    platform::Label& clock = f.window().lblMatchTimer();
    QCOMPARE(clock.text(), QStringLiteral("00:45"));
    QCOMPARE(clock.foreColor(), 255.0);

    TunePanel& panel = f.window().picTune();
    // Works although the panel was not opened: 45 + 60 = 105 seconds, or 01:45.
    panel.cmdMinPlus_Click();
    QCOMPARE(clock.text(), QStringLiteral("01:45"));
    // Out of the last minute by hand, but still in its colour until a pause and resume.
    QCOMPARE(clock.foreColor(), 255.0);
    QVERIFY(clock.bold());
    // The set length of the match is kept apart from the running clock and is not changed by a
    // step.
    QCOMPARE(f.vars().MatchDuration, QStringLiteral("20:00"));
    QCOMPARE(f.vars().MatchState, QStringLiteral("going"));
    QVERIFY(f.window().timerMatch().isRunning());
    // Still the time worked out from the clock before the step. Worked out anew it would be 105 -
    // 29 = 76 seconds, or 01:16.
    QCOMPARE(f.row(1).lblTimerGlobal->text(), QStringLiteral("00:16"));
    QCOMPARE(f.row(1).lblTimer->text(), QStringLiteral("00:29"));
    QVERIFY(f.row(1).timerItem->isRunning());

    f.advance(1000);
    QCOMPARE(clock.text(), QStringLiteral("01:44"));
    QCOMPARE(clock.foreColor(), 255.0);
    // With a match going, the same call pauses it, and the next one below resumes it.
    f.startMatch();
    panel.cmdSecMoins_Click();
    QCOMPARE(clock.text(), QStringLiteral("01:43"));
    // The pause replaces the last-minute colour, and the resume then picks a colour to suit the
    // tuned reading, which is above one minute.
    QCOMPARE(clock.foreColor(), 0.0);
    QCOMPARE(f.vars().MatchState, QStringLiteral("paused"));
    QVERIFY(!f.window().timerMatch().isRunning());
    f.startMatch();
    QCOMPARE(clock.foreColor(), 16777215.0);
    // The resume goes on from the tuned reading.
    f.advance(1000);
    QCOMPARE(clock.text(), QStringLiteral("01:42"));
}

void TestTunePanel::startReplacesTuningBeforeIt()
{
    MainWindowFixture f;
    // No match has been started: the step works on the 20:00 that the clock shows from the
    // beginning.
    f.window().picTune().cmdMinMoins_Click();
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("19:00"));
    QCOMPARE(f.vars().MatchState, QStringLiteral("not started"));
    QVERIFY(!f.window().timerMatch().isRunning());
    f.startMatch();
    // A first start sets the clock to the full 20:00 and drops the step, whereas a resume after a
    // pause keeps the tuned reading.
    QCOMPARE(f.window().lblMatchTimer().text(), QStringLiteral("20:00"));
}

// Creates the QApplication that widgets need before any of them can be built.
QTEST_MAIN(TestTunePanel)
#include "tst_tunepanel.moc"
