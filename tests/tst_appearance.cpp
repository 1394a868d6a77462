/*
 * Checks that colours and bold type changed while the program runs reach controls that already
 * exist. A test builds its own MainWindowFixture, brings the rows or the match clock into a known
 * state, writes new values into f.vars() and calls one of the window's repaint methods, since the
 * values alone do not repaint a label. It then reads the labels back, in places together with
 * texts and timers that a repaint must leave alone. The last test opens a second window as well,
 * to show that the paused colour does not carry over to it.
 */
#include "support/TestFixture.h"
#include "timing/MatchTimer.h"

#include <QFile>
#include <QTest>

namespace
{

// Colours chosen after start-up, unlike any of the test settings, so that only the
// procedure under test can have put them on a control.
constexpr double NewActiveTimer = 0x102030;
constexpr double NewIdleTimer = 0x405060;
constexpr double NewActiveItem = 0x708090;
constexpr double NewIdleItem = 0xA0B0C0;
constexpr double NewMatchTimer = 0x123456;
constexpr double NewLastMinute = 0x654321;
constexpr double NewPaused = 0x0F0F0F;

// Fills in the settings and paints nothing; the caller has to run ChangeTimerColor() afterwards.
// Active rows get bold off and idle rows bold on, which is why the caller expects bold() to equal
// !active.
void recolourRows(Vars& v)
{
    v.ActiveTimerColor = NewActiveTimer;
    v.IdleTimerColor = NewIdleTimer;
    v.ActiveItemColor = NewActiveItem;
    v.IdleItemColor = NewIdleItem;
    // The opposite of the test settings, so that bold is seen to change too.
    v.ActiveTimerBold = false;
    v.IdleTimerBold = true;
    v.ActiveItemBold = false;
    v.IdleItemBold = true;
}

} // namespace

// Qt Test pairs a slot with its data by name: changeTimerColor_data() supplies the rows that
// changeTimerColor() fetches. Rename both together, or QFETCH finds no columns.
class TestAppearance : public QObject
{
    Q_OBJECT
private slots:
    void changeTimerColor_data();
    void changeTimerColor();
    void nextRespawnLabelsFollowTheColumn();
    void changeGlobalTimerColor_data();
    void changeGlobalTimerColor();
    void mapNameShadow();
    void listColoursSetEvenWhenNotShown();
    void pausedColourIsBlackAfterEveryStart();
};

void TestAppearance::changeTimerColor_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("active");
    QTest::newRow("counting") << "counting"
                              << "01:10" << true;
    // Stopped, but its text shows time left: it is a countdown waiting to go on.
    QTest::newRow("held at 01:10") << "held"
                                   << "01:10" << true;
    QTest::newRow("flashing at 00:00") << "flashing"
                                       << "00:00" << false;
    QTest::newRow("stopped at 00:00") << "reset"
                                      << "00:00" << false;
}

void TestAppearance::changeTimerColor()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(bool, active);
    MainWindowFixture f;
    // The same ten seconds pass in each case: 80 - 10 leaves 70 seconds, shown as 01:10, while a
    // respawn of 10 seconds runs out at 00:00 and starts the flashing.
    f.loadMap(kind == QStringLiteral("flashing") ? "Rail : 10" : "Rail : 80");
    f.startMatch();
    ItemRow& r = f.row(1);
    f.click(*r.lblItem);
    f.advance(10000);
    if (kind == QStringLiteral("held"))
        f.startMatch(); // pause
    else if (kind == QStringLiteral("reset"))
        f.click(*r.lblItem, Qt::RightButton);
    // Proves that the wanted state was reached before anything is recoloured.
    QCOMPARE(r.lblTimer->text(), text);
    const bool running = r.timerItem->isRunning();
    const bool flashing = r.timerFlash->isRunning();

    recolourRows(f.vars());
    f.window().ChangeTimerColor();
    QCOMPARE(r.lblTimer->foreColor(), active ? NewActiveTimer : NewIdleTimer);
    QCOMPARE(r.lblTimer->bold(), !active);
    QCOMPARE(r.lblItem->foreColor(), active ? NewActiveItem : NewIdleItem);
    QCOMPARE(r.lblItem->bold(), !active);
    // The next-respawn label shares the countdown's two colours; it has none of its own.
    QCOMPARE(r.lblTimerGlobal->foreColor(), active ? NewActiveTimer : NewIdleTimer);
    // A repaint of colours only: no text and no timer changes.
    QCOMPARE(r.lblTimer->text(), text);
    QCOMPARE(r.timerItem->isRunning(), running);
    QCOMPARE(r.timerFlash->isRunning(), flashing);
}

// Besides colours, ChangeTimerColor() applies ShowItemsTimers to the next-respawn labels, but just
// for rows with time left. The three rows cover a held countdown, an idle row whose label is shown
// and an idle row whose label is hidden.
void TestAppearance::nextRespawnLabelsFollowTheColumn()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("ShowItemsTimers", "True"));
    f.loadMap("Rail : 30\r\nQuad : 120\r\nRA : 25");
    ItemRow& active = f.row(1);
    ItemRow& idleShown = f.row(2);
    ItemRow& idleHidden = f.row(3);
    f.startMatch(); // hides the labels of every row at 00:00
    f.click(*active.lblItem);
    f.click(*idleShown.lblItem);
    // Rail now has 28 of its 30 seconds left and Quad 118 of 120, so the pause finds both
    // counting.
    f.advance(2000);
    f.startMatch();                               // pause
    // The order matters: this reset has to follow the pause to leave an idle row with its label
    // showing.
    f.click(*idleShown.lblItem, Qt::RightButton); // reset while paused: label shown
    QVERIFY(active.lblTimerGlobal->isVisible());
    QVERIFY(idleShown.lblTimerGlobal->isVisible());
    QVERIFY(!idleHidden.lblTimerGlobal->isVisible());

    f.vars().ShowItemsTimers = false;
    f.window().ChangeTimerColor();
    QVERIFY(!active.lblTimerGlobal->isVisible());
    // An idle row keeps the label state it had, shown here although the column is off, and hidden
    // below although the column is on again.
    QVERIFY(idleShown.lblTimerGlobal->isVisible());
    QVERIFY(!idleHidden.lblTimerGlobal->isVisible());

    f.vars().ShowItemsTimers = true;
    f.window().ChangeTimerColor();
    QVERIFY(active.lblTimerGlobal->isVisible());
    QVERIFY(idleShown.lblTimerGlobal->isVisible());
    QVERIFY(!idleHidden.lblTimerGlobal->isVisible());
}

void TestAppearance::changeGlobalTimerColor_data()
{
    QTest::addColumn<bool>("down");
    QTest::addColumn<QString>("state");
    QTest::addColumn<QString>("clock");
    QTest::addColumn<double>("clockColour");
    QTest::addColumn<double>("statusColour"); // -1: keeps the colour it had
    QTest::newRow("not started") << true << "not started"
                                 << "20:00" << NewMatchTimer << NewMatchTimer;
    // 00:30 going down lies within the last minute, so this row also shows that the paused colour
    // wins over the last-minute one.
    QTest::newRow("paused") << true << "paused"
                            << "00:30" << NewPaused << NewPaused;
    QTest::newRow("going down at 01:01") << true << "going"
                                         << "01:01" << NewMatchTimer << -1.0;
    QTest::newRow("going down at 01:00") << true << "going"
                                         << "01:00" << NewLastMinute << -1.0;
    // Going up, the colour changes one second later than going down: 19:00 is still ordinary,
    // although in a 20-minute match it leaves the same 60 seconds as 01:00 does going down.
    QTest::newRow("going up at 19:00") << false << "going"
                                       << "19:00" << NewMatchTimer << -1.0;
    QTest::newRow("going up at 19:01") << false << "going"
                                       << "19:01" << NewLastMinute << -1.0;
}

void TestAppearance::changeGlobalTimerColor()
{
    QFETCH(bool, down);
    QFETCH(QString, state);
    QFETCH(QString, clock);
    QFETCH(double, clockColour);
    QFETCH(double, statusColour);
    MainWindowFixture f(
        MainWindowFixture::settingsWith("MatchTimerReverse", down ? "True" : "False"));
    // The number of calls gives the state: none is not started, one is going, two is paused.
    if (state != QStringLiteral("not started"))
        f.startMatch();
    if (state == QStringLiteral("paused"))
        f.startMatch();
    QCOMPARE(f.vars().MatchState, state);
    // The clock text is set directly instead of letting the match run that far, so 01:01 and 01:00
    // differ in nothing but this text.
    f.window().setMatchTimerText(clock);
    // Taken before the new colours are set, because the rows marked -1 expect the status label to
    // come out unchanged.
    const double statusBefore = f.window().lblMatchStatus().foreColor();

    f.vars().MatchTimerColor = NewMatchTimer;
    f.vars().LastMinuteMatchTimerColor = NewLastMinute;
    f.vars().PausedMatchTimerColor = NewPaused;
    f.window().ChangeGlobalTimerColor();
    QCOMPARE(f.window().lblMatchTimer().foreColor(), clockColour);
    QCOMPARE(f.window().lblMatchStatus().foreColor(),
             statusColour < 0 ? statusBefore : statusColour);
    QCOMPARE(f.window().lblMatchTimer().text(), clock);
    QCOMPARE(f.vars().MatchState, state);
}

// Label 1 carries the name and label 0 is its shadow, 20 twips further right and down. The shadow
// is hidden while MapName3D is off but is already in place.
void TestAppearance::mapNameShadow()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("MapName3D", "False"));
    frmMain& w = f.window();
    QVERIFY(!w.lblMapName(0).isVisible());
    QVERIFY(w.lblMapName(1).isVisible());
    QCOMPARE(w.lblMapName(1).foreColor(), 65535.0);
    QCOMPARE(w.lblMapName(0).geometry().topLeft(),
             w.lblMapName(1).geometry().topLeft() + QPoint(20, 20));

    f.vars().MapName3D = true;
    f.vars().MapNameColor = 0x00FF00;
    // One call both shows the shadow and recolours the name.
    w.ChangeMapNameColor();
    QVERIFY(w.lblMapName(0).isVisible());
    QCOMPARE(w.lblMapName(1).foreColor(), double(0x00FF00));
    // The shadow is always dark red, whatever the name's colour.
    QCOMPARE(w.lblMapName(0).foreColor(), 64.0);
    // The shadow must lie lower, or it would cover the name it belongs to.
    QVERIFY(w.lblMapName(0).zIndex() < w.lblMapName(1).zIndex());
}

void TestAppearance::listColoursSetEvenWhenNotShown()
{
    MainWindowFixture f(MainWindowFixture::settingsWith("ListColor", "False"));
    f.loadMap("A : 1\r\nB : 2\r\nC : 3");
    f.vars().ListColor1 = 0x111111;
    f.vars().ListColor2 = 0x222222;
    // With false the backgrounds stay transparent but still receive their colours. Odd rows take
    // ListColor2 and even rows ListColor1, so rows 1 and 3 match.
    f.window().ItemBackground(false);
    QCOMPARE(f.row(1).lblFond->backColor(), double(0x222222));
    QCOMPARE(f.row(2).lblFond->backColor(), double(0x111111));
    QCOMPARE(f.row(3).lblFond->backColor(), double(0x222222));
    QVERIFY(!f.row(2).lblFond->opaque());
    f.vars().ListColor = true;
    f.window().ItemBackground(true);
    QVERIFY(f.row(2).lblFond->opaque());
    QCOMPARE(f.row(2).lblFond->backColor(), double(0x111111));
}

void TestAppearance::pausedColourIsBlackAfterEveryStart()
{
    // Not a settings key: a value put in the file by hand is not read, and the colour
    // chosen during a run is not written.
    QByteArray settings = MainWindowFixture::defaultTestSettings();
    // The section line must match including its CR LF, because replace() leaves the text as it is
    // when it finds nothing.
    settings.replace("[Colors]\r\n", "[Colors]\r\nPausedMatchTimerColor=255\r\n");
    MainWindowFixture f(settings);
    QCOMPARE(f.vars().PausedMatchTimerColor, 0.0);
    // The first call starts the match and the second pauses it, which brings the paused colour
    // onto both labels.
    f.startMatch();
    f.startMatch();
    QCOMPARE(f.window().lblMatchTimer().foreColor(), 0.0);
    QCOMPARE(f.window().lblMatchStatus().foreColor(), 0.0);

    // Chosen in the options during the run: the next start is black again all the same.
    f.vars().PausedMatchTimerColor = 0x00FF00;
    // Closed before the file is read, so that anything saved on closing would be in it.
    f.window().close();
    QFile written(f.settingsPath());
    QVERIFY(written.open(QIODevice::ReadOnly));
    // 65280 is 0x00FF00 in decimal.
    QVERIFY(!written.readAll().contains("PausedMatchTimerColor=65280"));
    // A second window on the fixture's clock, dialogs and services plays the next start of the
    // program. f.startMatch() belongs to the fixture, so this window's own match timer is switched
    // directly.
    frmMain next(f.clock, f.dialogs, f.services);
    next.setEndProgram([] {});
    next.matchTimer().StartStopGlobalTimer();
    next.matchTimer().StartStopGlobalTimer();
    // Confirms the pause first, so that the black below is known to be the paused colour.
    QCOMPARE(next.lblMatchStatus().text(), QStringLiteral("Paused"));
    QCOMPARE(next.lblMatchTimer().foreColor(), 0.0);
    QCOMPARE(next.lblMatchStatus().foreColor(), 0.0);
}

QTEST_MAIN(TestAppearance)
#include "tst_appearance.moc"
