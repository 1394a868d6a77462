#include "support/CountingPlayer.h"
#include "support/TestFixture.h"

#include "hotkeys/Hotkeys.h"
#include "sounds/CuePlayer.h"

#include <QRegularExpression>
#include <QTest>

// The keys bound to items rather than to places on the board: "Item.<code>" starts the
// item's next row, "Reset.<code>" resets its row started last, "Undo" takes back a start.

namespace
{

// F1 starts a Red Armour row, F2 resets one, F3 undoes; F4 is row 1's own key, F9 the clock.
const QByteArray Keys = "[Hotkeys]\r\nItem.RA=F1\r\nReset.RA=F2\r\nUndo=F3\r\nRow1=F4\r\n"
                        "Item.QUAD=F5\r\nMatchClock=F9\r\n";

// Two Red Armours with a Yellow one between them; one Red Armour; none.
const QByteArray TwoRa =
    ":Armour\r\nICO_RA RA up : 25\r\nICO_YA YA : 25\r\nICO_RA RA down : 25\r\n";
const QByteArray OneRa = "ICO_RA RA : 25\r\nICO_YA YA : 25\r\n";
const QByteArray NoRa = "ICO_YA YA : 25\r\nICO_MH MH : 35\r\n";
// A Red Armour that comes back after 3 s, before a second one.
const QByteArray QuickRa = "ICO_RA RA quick : 3\r\nICO_RA RA : 25\r\n";

// A window with the keys above and the sounds on, the map given loaded; its cues are kept.
struct Window {
    explicit Window(const QByteArray& map)
        : f(MainWindowFixture::settingsAnd(Keys + "[Sounds]\r\nEnabled=True\r\n"),
            countingCues(plays))
    {
        f.loadMap(map);
    }
    int refusals() const { return countOf(plays, Cue::HotkeyRefused); }

    std::vector<Cue> plays; // before the window, which plays into it
    MainWindowFixture f;
};

// Runs steps on the window: "F1" a key typed, "down F4" / "up F4" a key going down or up,
// "wait 2000" the clock moving on, "click 3" a left click on row 3, "match" a click on the
// match clock, "reload" the map loaded again.
void run(MainWindowFixture& f, const QByteArray& map, const QStringList& steps)
{
    for (const QString& step : steps) {
        const QString arg = step.section(u' ', 1);
        if (step.startsWith(QStringLiteral("wait ")))
            f.advance(arg.toInt());
        else if (step.startsWith(QStringLiteral("down ")))
            QVERIFY(f.keyboard->press(arg));
        else if (step.startsWith(QStringLiteral("up ")))
            QVERIFY(f.keyboard->release(arg));
        else if (step.startsWith(QStringLiteral("click ")))
            f.click(*f.row(arg.toInt()).lblItem);
        else if (step == QStringLiteral("match"))
            f.startMatch();
        else if (step == QStringLiteral("reload"))
            f.loadMap(map);
        else
            QVERIFY2(f.keyboard->type(step), qPrintable(step));
    }
}

QStringList countdowns(MainWindowFixture& f)
{
    QStringList texts;
    for (int i = 1; i <= f.vars().ItemCount; ++i)
        texts << f.row(i).lblTimer->text();
    return texts;
}

// Everything of a row that a start changes.
QString rowState(MainWindowFixture& f, int i)
{
    const ItemRow& r = f.row(i);
    return QStringLiteral("%1 %2 %3/%4/%5 global %6 %7 %8 item %9 %10 shown %11%12%13%14%15 "
                          "timers %16%17%18 clicks %19 flashes %20")
        .arg(r.lblTimer->text())
        .arg(r.lblTimer->foreColor())
        .arg(r.lblTimer->fontSize())
        .arg(r.lblTimer->bold())
        .arg(r.lblTimer->isVisible())
        .arg(r.lblTimerGlobal->text())
        .arg(r.lblTimerGlobal->foreColor())
        .arg(r.lblTimerGlobal->isVisible())
        .arg(r.lblItem->foreColor())
        .arg(r.lblItem->bold())
        .arg(r.ico->isVisible())
        .arg(r.lblFond->isVisible())
        .arg(r.lblItem->isVisible())
        .arg(r.lblTimer->isVisible())
        .arg(r.lblTimerGlobal->isVisible())
        .arg(r.timerItem->isRunning())
        .arg(r.timerFlash->isRunning())
        .arg(r.timerClick->isRunning())
        .arg(r.ClickCount)
        .arg(r.FlashCount);
}

QStringList boardState(MainWindowFixture& f)
{
    QStringList state{f.vars().MatchState, QString::number(f.vars().TimedItemCount)};
    for (int i = 1; i <= f.vars().ItemCount; ++i)
        state << rowState(f, i);
    return state;
}

} // namespace

class TestItemKeys : public QObject
{
    Q_OBJECT
private slots:
    void keysOnTheBoard_data();
    void keysOnTheBoard();
    void undoRestoresTheRow_data();
    void undoRestoresTheRow();
    void itemKeyHeldDownHoldsItsRow();
    void keysAsTheDesktopHasThem();
};

void TestItemKeys::keysOnTheBoard_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<bool>("going"); // the match clock started before the steps
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("countdowns"); // each row's, after the steps
    QTest::addColumn<int>("refusals");           // refusal cues heard
    QTest::addColumn<int>("timed");              // the count of timed items
    QTest::addColumn<bool>("told"); // a refusal told on standard error: the match not going

    const QString idle = QStringLiteral("00:00");
    QTest::newRow("one row: the key starts it")
        << OneRa << true << QStringList{"F1"} << QStringList{"00:25", idle} << 0 << 1 << false;
    QTest::newRow("one row: a second press while it counts is refused")
        << OneRa << true << QStringList{"F1", "wait 2000", "F1"} << QStringList{"00:23", idle} << 1
        << 1 << false;
    QTest::newRow("two rows: the second press starts the second, past another item")
        << TwoRa << true << QStringList{"F1", "wait 2000", "F1"}
        << QStringList{"00:23", idle, "00:25"} << 0 << 2 << false;
    QTest::newRow("two rows: a third press is refused")
        << TwoRa << true << QStringList{"F1", "F1", "F1"} << QStringList{"00:25", idle, "00:25"}
        << 1 << 2 << false;
    QTest::newRow("two rows: the first started by a click, the key takes the second")
        << TwoRa << true << QStringList{"click 1", "F1"} << QStringList{"00:25", idle, "00:25"} << 0
        << 2 << false;
    QTest::newRow("two rows: a held first row is not started again")
        << TwoRa << true << QStringList{"F1", "wait 2000", "down F4", "F1"}
        << QStringList{"00:23", idle, "00:25"} << 0 << 2 << false;
    QTest::newRow("two rows: the first back again is the next one")
        << QuickRa << true << QStringList{"F1", "wait 3500", "F1"} << QStringList{"00:03", idle}
        << 0 << 2 << false;
    QTest::newRow("two rows: a reset first row is the next one")
        << TwoRa << true << QStringList{"F1", "F1", "wait 1000", "F2", "F2", "F1"}
        << QStringList{"00:25", idle, idle} << 0 << 3 << false;
    QTest::newRow("no row of the item: nothing, in silence")
        << NoRa << true << QStringList{"F1", "F2", "F5"} << QStringList{idle, idle} << 0 << 0
        << false;
    QTest::newRow("match not started: refused as a row's key")
        << OneRa << false << QStringList{"F1"} << QStringList{idle, idle} << 1 << 0 << true;
    QTest::newRow("match paused: refused")
        << OneRa << true << QStringList{"match", "F1"} << QStringList{idle, idle} << 1 << 0 << true;

    QTest::newRow("reset: the only counting row")
        << OneRa << true << QStringList{"F1", "wait 2000", "F2"} << QStringList{idle, idle} << 0
        << 1 << false;
    QTest::newRow("reset: the row started last of two, then the other")
        << TwoRa << true << QStringList{"F1", "wait 2000", "F1", "wait 1000", "F2"}
        << QStringList{"00:22", idle, idle} << 0 << 2 << false;
    QTest::newRow("reset: the row started last though it is the first on the board")
        << TwoRa << true << QStringList{"click 3", "wait 1000", "click 1", "F2"}
        << QStringList{idle, idle, "00:24"} << 0 << 2 << false;
    QTest::newRow("reset twice: both rows") << TwoRa << true << QStringList{"F1", "F1", "F2", "F2"}
                                            << QStringList{idle, idle, idle} << 0 << 2 << false;
    QTest::newRow("reset with nothing counting: refused")
        << TwoRa << true << QStringList{"F2"} << QStringList{idle, idle, idle} << 1 << 0 << false;
    QTest::newRow("reset of a row held by the paused match, as the right click")
        << OneRa << true << QStringList{"F1", "wait 2000", "match", "F2"} << QStringList{idle, idle}
        << 0 << 1 << false;
    QTest::newRow("reset leaves a row that is back alone")
        << QuickRa << true << QStringList{"F1", "wait 3500", "F2"} << QStringList{idle, idle} << 1
        << 1 << false;

    QTest::newRow("undo: within 5 s the row is idle again and not counted")
        << OneRa << true << QStringList{"F1", "wait 4000", "F3"} << QStringList{idle, idle} << 0
        << 0 << false;
    QTest::newRow("undo: at 5 s still") << OneRa << true << QStringList{"F1", "wait 5000", "F3"}
                                        << QStringList{idle, idle} << 0 << 0 << false;
    QTest::newRow("undo: after 5 s refused, the row counts on")
        << OneRa << true << QStringList{"F1", "wait 5001", "F3"} << QStringList{"00:20", idle} << 1
        << 1 << false;
    QTest::newRow("undo: the last start of two")
        << TwoRa << true << QStringList{"F1", "wait 1000", "F1", "F3"}
        << QStringList{"00:24", idle, idle} << 0 << 1 << false;
    QTest::newRow("undo twice: two starts back")
        << TwoRa << true << QStringList{"F1", "wait 1000", "F1", "F3", "F3"}
        << QStringList{idle, idle, idle} << 0 << 0 << false;
    QTest::newRow("undo twice: the older start is past 5 s")
        << TwoRa << true << QStringList{"F1", "wait 4000", "F1", "wait 1500", "F3", "F3"}
        << QStringList{"00:20", idle, idle} << 1 << 1 << false;
    QTest::newRow("undo: a row started by a click")
        << TwoRa << true << QStringList{"click 2", "F3"} << QStringList{idle, idle, idle} << 0 << 0
        << false;
    QTest::newRow("undo: a resumed row is no start, the start before is undone")
        << TwoRa << true << QStringList{"F1", "wait 1000", "down F4", "up F4", "F3"}
        << QStringList{idle, idle, idle} << 0 << 0 << false;
    QTest::newRow("undo after a reset of that row: refused")
        << OneRa << true << QStringList{"F1", "F2", "F3"} << QStringList{idle, idle} << 1 << 1
        << false;
    QTest::newRow("undo with the match paused: refused")
        << OneRa << true << QStringList{"F1", "wait 1000", "match", "F3"}
        << QStringList{"00:24", idle} << 1 << 1 << true;
    QTest::newRow("undo after the map is loaded again: refused")
        << OneRa << true << QStringList{"F1", "reload", "match", "F3"} << QStringList{idle, idle}
        << 1 << 1 << false;
    QTest::newRow("undo with nothing started: refused")
        << OneRa << true << QStringList{"F3"} << QStringList{idle, idle} << 1 << 0 << false;
}

void TestItemKeys::keysOnTheBoard()
{
    QFETCH(QByteArray, map);
    QFETCH(bool, going);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, countdowns);
    QFETCH(int, refusals);
    QFETCH(int, timed);
    QFETCH(bool, told);
    Window w(map);
    MainWindowFixture& f = w.f;
    if (going)
        f.startMatch();
    // A refused key is told once on standard error.
    if (told)
        QTest::ignoreMessage(
            QtWarningMsg, QRegularExpression(QStringLiteral("^Tavik: hotkeys: .* timed nothing")));
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    run(f, map, steps);
    QCOMPARE(::countdowns(f), countdowns);
    QCOMPARE(w.refusals(), refusals);
    QCOMPARE(f.vars().TimedItemCount, timed);
    // A key never opens a box.
    QCOMPARE(f.messageCount(), 0);
}

void TestItemKeys::undoRestoresTheRow_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QStringList>("before"); // steps before the start that is undone
    QTest::addColumn<QString>("start");      // the start: a key or "click N"
    QTest::addColumn<int>("row");

    QTest::newRow("an idle row") << OneRa << QStringList{} << "F1" << 1;
    QTest::newRow("a row whose item is back, still flashing")
        << QuickRa << QStringList{"F1", "wait 3400"} << "F1" << 1;
    QTest::newRow("a row after a reset")
        << TwoRa << QStringList{"F1", "wait 1000", "F2"} << "F1" << 1;
    QTest::newRow("a row started by a click") << TwoRa << QStringList{"wait 700"} << "click 3" << 3;
}

// Undo puts the whole row back as it was just before the start, a flash where it flashed, and
// takes the start off the count; the other rows keep what they have.
void TestItemKeys::undoRestoresTheRow()
{
    QFETCH(QByteArray, map);
    QFETCH(QStringList, before);
    QFETCH(QString, start);
    QFETCH(int, row);
    Window w(map);
    MainWindowFixture& f = w.f;
    f.startMatch();
    run(f, map, before);
    const QStringList board = boardState(f);
    run(f, map, {start, "wait 1200"});
    QVERIFY(f.row(row).timerItem->isRunning());
    QCOMPARE(f.vars().TimedItemCount, board[1].toInt() + 1);
    QStringList others = boardState(f);
    run(f, map, {"F3"});
    QStringList after = boardState(f);
    QCOMPARE(after[2 + row - 1], board[2 + row - 1]);
    QCOMPARE(after[1], board[1]);
    others.removeAt(2 + row - 1);
    after.removeAt(2 + row - 1);
    others.removeAt(1);
    after.removeAt(1);
    QCOMPARE(after, others);
    QCOMPARE(w.refusals(), 0);
}

// An item's key is the left button on the row it chose at its press, down while the key is:
// the row starts at the release, and a held row's countdown waits for it.
void TestItemKeys::itemKeyHeldDownHoldsItsRow()
{
    Window w(TwoRa);
    MainWindowFixture& f = w.f;
    f.startMatch();
    QVERIFY(f.keyboard->press(QStringLiteral("F1")));
    f.advance(3000);
    QCOMPARE(countdowns(f), (QStringList{"00:00", "00:00", "00:00"}));
    QVERIFY(f.keyboard->release(QStringLiteral("F1")));
    QCOMPARE(countdowns(f), (QStringList{"00:25", "00:00", "00:00"}));
    // The second row is chosen at the press, while the first one counts.
    QVERIFY(f.keyboard->press(QStringLiteral("F1")));
    f.advance(2000);
    QCOMPARE(countdowns(f), (QStringList{"00:23", "00:00", "00:00"}));
    // A map with another item in the chosen row's place: the release starts nothing.
    f.loadMap("ICO_RA RA : 25\r\nICO_YA YA : 25\r\nICO_MH MH : 35\r\n");
    f.startMatch();
    QVERIFY(f.keyboard->release(QStringLiteral("F1")));
    QCOMPARE(countdowns(f), (QStringList{"00:00", "00:00", "00:00"}));
}

// Where the program takes the keys itself, each key in use is the key of its entry, named in
// the program's spelling, in the order of the file; a key another program holds is among them.
void TestItemKeys::keysAsTheDesktopHasThem()
{
    auto keyboard = std::make_shared<FakeKeyboard>();
    keyboard->heldElsewhere = {QKeySequence::fromString(QStringLiteral("F3"))[0]};
    MainWindowFixture f(MainWindowFixture::defaultTestSettings() +
                            "[Hotkeys]\r\nreset.ra=F2\r\nItem.rA=Ctrl+F1\r\nItem.XX=F4\r\n"
                            "Undo=F3\r\n",
                        keyboard);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("Item.XX=F4")));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("holds F3")));
    QCoreApplication::processEvents();
    QStringList keys;
    for (const Hotkeys::DesktopKey& key : f.window().hotkeys().desktopKeys())
        keys << key.name + u'=' + key.onDesktop + (key.chosenByDesktop ? "*" : "");
    QCOMPARE(keys, (QStringList{"Reset.RA=F2", "Item.RA=Ctrl+F1", "Undo=F3"}));
}

QTEST_MAIN(TestItemKeys)
#include "tst_itemkeys.moc"
