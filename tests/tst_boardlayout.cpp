#include "board/BoardLayout.h"
#include "board/MapLoader.h"
#include "controls/Twips.h"
#include "support/TestFixture.h"
#include "support/WindowManagerRule.h"
#include "timing/TunePanel.h"

#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <climits>

namespace
{

// Ten lines: a comment, three categories, an empty line and five items, one of them
// unnamed and one without icon.
const QByteArray ExampleMap = "#Example map file\r\n"
                              ":Power-ups\r\n"
                              "ICO_QUAD Quad : 120\r\n"
                              "\r\n"
                              ":Armour\r\n"
                              "ICO_RA : 25\r\n"
                              "ICO_MH Mega : 35\r\n"
                              ":Weapons\r\n"
                              "ICO_RL Rocket : 5\r\n"
                              "Rail : 5";

} // namespace

class TestBoardLayout : public QObject
{
    Q_OBJECT
private slots:
    void exampleHeaders_data();
    void exampleHeaders();
    void exampleRows_data();
    void exampleRows();
    void exampleWindow();
    void newRowIsIdle();
    void newBackgroundGoesBehindEverything();
    void nameAndIcon_data();
    void nameAndIcon();
    void rowTips();
    void longestAcceptedName();
    void nameTooLongForTwipsSaturates();
    void categoryKeepsItsLetters();
    void widthFollowsNextRespawnColumn_data();
    void widthFollowsNextRespawnColumn();
    void nextRespawnLabelsWhenColumnSwitchedOn_data();
    void nextRespawnLabelsWhenColumnSwitchedOn();
    void itemBackground_data();
    void itemBackground();
    void alternatingListColours();
    void headerColoursAfterLoad();
    void tallBoardKeepsTheTopOnScreen_data();
    void tallBoardKeepsTheTopOnScreen();
};

void TestBoardLayout::exampleHeaders_data()
{
    QTest::addColumn<int>("k");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("lineY");
    // Each header first moves down by 100 from where the previous element ended.
    QTest::newRow("Power-ups right under the clock") << 1 << "Power-ups" << 700 << 900;
    QTest::newRow("Armour after one row") << 2 << "Armour" << 1450 << 1650;
    QTest::newRow("Weapons after two rows") << 3 << "Weapons" << 2550 << 2750;
}

void TestBoardLayout::exampleHeaders()
{
    QFETCH(int, k);
    QFETCH(QString, name);
    QFETCH(int, top);
    QFETCH(int, lineY);
    MainWindowFixture f;
    f.loadMap(ExampleMap);
    QCOMPARE(f.vars().CategoryCount, 3);
    const CategoryHeader& h = f.window().board().header(k);
    QCOMPARE(h.lblCat->text(), name);
    QVERIFY(h.lblCat->isVisible());
    QCOMPARE(h.lblCat->geometry(), QRect(120, top, 1500, 200));
    QVERIFY(h.lineCat->isVisible());
    QCOMPARE(
        QRect(QPoint(h.lineCat->x1(), h.lineCat->y1()), QPoint(h.lineCat->x2(), h.lineCat->y2())),
        QRect(QPoint(120, lineY), QPoint(1800, lineY)));
}

void TestBoardLayout::exampleRows_data()
{
    QTest::addColumn<int>("i");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("nameLeft");
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<int>("iconLeft"); // -1: no icon shown
    QTest::newRow("QUAD: ten characters collapse to seven")
        << 1 << "     QUAD " << 1000 << 360 << 840 << 380;
    QTest::newRow("unnamed red armour: five blanks collapse to two")
        << 2 << "     " << 1750 << 960 << 240 << 980;
    QTest::newRow("MEGA") << 3 << "     MEGA " << 2100 << 360 << 840 << 380;
    QTest::newRow("ROCKET reaches the window's left margin")
        << 4 << "     ROCKET " << 2850 << 120 << 1080 << 140;
    QTest::newRow("RAIL without icon") << 5 << "RAIL " << 3200 << 600 << 600 << -1;
}

void TestBoardLayout::exampleRows()
{
    QFETCH(int, i);
    QFETCH(QString, caption);
    QFETCH(int, top);
    QFETCH(int, nameLeft);
    QFETCH(int, nameWidth);
    QFETCH(int, iconLeft);
    MainWindowFixture f;
    f.loadMap(ExampleMap);
    QCOMPARE(f.vars().ItemCount, 5);
    ItemRow& r = f.row(i);
    QCOMPARE(r.lblFond->geometry(), QRect(120, top, 1700, 360));
    QCOMPARE(r.lblItem->text(), caption);
    QCOMPARE(r.lblItem->geometry(), QRect(nameLeft, top + 50, nameWidth, 255));
    // The name is right-aligned, so its text always ends at x = 1200.
    QCOMPARE(r.lblItem->left() + r.lblItem->width(), 1200);
    QCOMPARE(r.lblTimer->geometry(), QRect(1300, top + 50, 480, 255));
    QCOMPARE(r.lblTimerGlobal->geometry(), QRect(1800, top + 50, 480, 255));
    QCOMPARE(r.ico->isVisible(), iconLeft >= 0);
    if (iconLeft >= 0)
        QCOMPARE(r.ico->geometry(), QRect(iconLeft, top + 15, 300, 300));
}

void TestBoardLayout::exampleWindow()
{
    MainWindowFixture f;
    f.loadMap(ExampleMap);
    QCOMPARE(f.vars().NextTop, 3550);
    QCOMPARE(f.window().sizeTwips(), QSize(2050, 4050));
}

void TestBoardLayout::newRowIsIdle()
{
    // A fresh row is idle and shows its countdown; the next-respawn column is off in these
    // settings, so its label stays hidden.
    MainWindowFixture f;
    f.loadMap("Rail : 5");
    ItemRow& r = f.row(1);
    QVERIFY(r.lblFond->isVisible());
    QVERIFY(r.lblItem->isVisible());
    QVERIFY(r.lblTimer->isVisible());
    QCOMPARE(r.lblTimer->text(), QStringLiteral("00:00"));
    QVERIFY(!r.lblTimerGlobal->isVisible());
    QCOMPARE(r.RespawnSeconds, QStringLiteral(" 5"));
}

void TestBoardLayout::newBackgroundGoesBehindEverything()
{
    // Backgrounds are 360 high but rows 350 apart: the later background must lie behind the
    // earlier row's name and countdown, or it would cover their bottom edge.
    MainWindowFixture f;
    f.loadMap(ExampleMap);
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(f.row(i).lblFond->zIndex(), 5 - i);
        QVERIFY(f.row(i).lblFond->zIndex() < f.row(1).lblItem->zIndex());
    }
}

void TestBoardLayout::nameAndIcon_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("nameLeft");
    QTest::addColumn<int>("nameWidth");
    QTest::addColumn<int>("iconLeft");
    // Four blanks collapse to one character, five to two; the two icon rules then meet.
    QTest::newRow("caption of exactly four blanks")
        << QByteArray("ICO_RA:25") << 1080 << 120 << 980;
    QTest::newRow("caption of five blanks") << QByteArray("ICO_RA : 25") << 960 << 240 << 980;
    // The icon goes to the first run of four blanks in the caption, even when that run was
    // typed by the coach before the token.
    QTest::newRow("run of four blanks before the token")
        << QByteArray("A    B ICO_RA : 5") << 480 << 720 << 620;
    QTest::newRow("run of six blanks before the token")
        << QByteArray("A      B ICO_RA : 5") << 240 << 960 << 380;
    // The map-file guide's examples, written in the " : " form it recommends: the blank
    // before the colon counts.
    QTest::newRow("guide: eight characters fit")
        << QByteArray("ICO_YA YA up : 25") << 240 << 960 << 260;
    QTest::newRow("guide: eleven characters start left of the window")
        << QByteArray("ICO_YA YA upper : 25") << -120 << 1320 << -100;
    // More than ten characters after collapsing: the name starts left of the window edge.
    QTest::newRow("long name is cut off on the left")
        << QByteArray("ICO_RL Rocket Launcher : 5") << -960 << 2160 << -940;
}

void TestBoardLayout::nameAndIcon()
{
    QFETCH(QByteArray, line);
    QFETCH(int, nameLeft);
    QFETCH(int, nameWidth);
    QFETCH(int, iconLeft);
    MainWindowFixture f;
    f.loadMap(line);
    QCOMPARE(f.vars().ItemCount, 1);
    ItemRow& r = f.row(1);
    QCOMPARE(r.lblItem->left(), nameLeft);
    QCOMPARE(r.lblItem->width(), nameWidth);
    QVERIFY(r.ico->isVisible());
    QCOMPARE(r.ico->left(), iconLeft);
    QCOMPARE(r.ico->top(), 600 + 15);
}

void TestBoardLayout::rowTips()
{
    MainWindowFixture f;
    f.loadMap("ICO_QUAD Quad : 120");
    ItemRow& r = f.row(1);
    const QString tip = QStringLiteral("QUAD QUAD  :  120 seconds respawn");
    QCOMPARE(r.lblFond->toolTip(), tip);
    QCOMPARE(r.ico->toolTip(), tip);
    QCOMPARE(r.lblItem->toolTip(), tip);
    QCOMPARE(r.lblTimer->toolTip(), tip);
    QCOMPARE(r.lblTimerGlobal->toolTip(), QStringLiteral("Next respawn time"));
}

void TestBoardLayout::longestAcceptedName()
{
    // A map file of the largest size read, all of it one item line. Its name is in Latin-1
    // (not UTF-8) and every "\xdf" turns into "SS" in capitals, so the caption has nearly
    // twice as many characters as the file has bytes: the most any accepted file can give.
    const QByteArray head = "ICO_RA ";
    const QByteArray tail = " : 25";
    const qsizetype letters = MapLoader::MaxMapFileBytes - head.size() - tail.size();
    MainWindowFixture f;
    f.loadMap(head + QByteArray(letters, '\xdf') + tail);
    QCOMPARE(f.messageCount(), 0);
    QCOMPARE(f.vars().ItemCount, 1);
    const ItemRow& r = f.row(1);
    // Icon, blank, the name and the blank before the colon, 120 twips each.
    const qint64 width = 120 * (1 + 1 + 2 * qint64(letters) + 1);
    QVERIFY(width < INT_MAX);
    QCOMPARE(qint64(r.lblItem->width()), width);
    QCOMPARE(r.lblItem->left() + r.lblItem->width(), 1200);
    QCOMPARE(r.ico->left(), r.lblItem->left() - 100 + 120);
    // Only the end of such a name can be seen: the label keeps that end, so its row paints
    // as fast as any other.
    QVERIFY(r.lblItem->text().size() <= 1001);
    QVERIFY(r.lblItem->text().endsWith(QStringLiteral("SSSS ")));
    // The tip shows the beginning, shortened, and the respawn time whole.
    const QString tip = r.lblFond->toolTip();
    QVERIFY(tip.size() <= 1100);
    QVERIFY2(tip.startsWith(QStringLiteral("RA SSSS")), qPrintable(tip.left(20)));
    QVERIFY2(tip.endsWith(QStringLiteral("\u2026 :  25 seconds respawn")),
             qPrintable(tip.right(40)));
    QCOMPARE(r.lblItem->toolTip(), tip);
}

void TestBoardLayout::nameTooLongForTwipsSaturates()
{
    // No map file this large is read, but lines reach the row builder from other places
    // too: 120 twips for each of 18 million characters is more than an int holds.
    MainWindowFixture f;
    f.window().loader().FormInit();
    const QByteArray line = "ICO_RA " + QByteArray(18'000'000, 'A') + " : 25";
    f.window().loader().loadLines(line);
    QCOMPARE(f.messageCount(), 0);
    const ItemRow& r = f.row(1);
    QCOMPARE(r.lblItem->width(), INT_MAX);
    QCOMPARE(r.lblItem->left() + r.lblItem->width(), 1200);
    QVERIFY(r.ico->left() < r.lblItem->left() + 120);
}

void TestBoardLayout::categoryKeepsItsLetters()
{
    // Only item lines go to capitals; a category is shown exactly as written.
    MainWindowFixture f;
    f.loadMap(":  Mixed Case\r\nRail : 5");
    QCOMPARE(f.window().board().header(1).lblCat->text(), QStringLiteral("  Mixed Case"));
    QCOMPARE(f.row(1).lblItem->text(), QStringLiteral("RAIL "));
}

void TestBoardLayout::widthFollowsNextRespawnColumn_data()
{
    QTest::addColumn<bool>("show");
    QTest::addColumn<int>("x");
    QTest::newRow("column off") << false << 0;
    QTest::newRow("column on") << true << 480;
}

void TestBoardLayout::widthFollowsNextRespawnColumn()
{
    QFETCH(bool, show);
    QFETCH(int, x);
    MainWindowFixture f;
    f.loadMap(ExampleMap);
    // Switched the other way first, so every value below is set by this run.
    f.vars().ShowItemsTimers = !show;
    f.window().AjusteLargeur();
    f.vars().ShowItemsTimers = show;
    f.window().AjusteLargeur();

    frmMain& w = f.window();
    QCOMPARE(w.sizeTwips(), QSize(2050 + x, 4050));
    QCOMPARE(w.lblMapName(0).width(), 1695 + x);
    QCOMPARE(w.lblMapName(1).width(), 1695 + x);
    QCOMPARE(w.lblMatchStatus().width(), 1315 + x);
    QCOMPARE(w.lblMatchTimer().left(), 1320 + x);
    QCOMPARE(platform::twipsGeometry(&w.cmdPopup()).topLeft(), QPoint(1680 + x, 40));
    QCOMPARE(platform::twipsGeometry(&w.picTune()).topLeft(), QPoint(1200 + x, 630));
    for (int k = 1; k <= 3; ++k) {
        QCOMPARE(w.board().header(k).lineCat->x1(), 120);
        QCOMPARE(w.board().header(k).lineCat->x2(), 1800 + x);
    }
    for (int i = 1; i <= 5; ++i) {
        QCOMPARE(f.row(i).lblFond->width(), 1700 + x);
        QCOMPARE(f.row(i).lblTimerGlobal->isVisible(), show);
    }
}

void TestBoardLayout::nextRespawnLabelsWhenColumnSwitchedOn_data()
{
    QTest::addColumn<bool>("going");
    QTest::addColumn<bool>("idleRowShown");
    // During a going match an idle row has no next respawn to show, so it stays hidden.
    QTest::newRow("match going") << true << false;
    QTest::newRow("match not started") << false << true;
}

void TestBoardLayout::nextRespawnLabelsWhenColumnSwitchedOn()
{
    QFETCH(bool, going);
    QFETCH(bool, idleRowShown);
    MainWindowFixture f;
    f.loadMap("Rail : 5\r\nQuad : 120");
    if (going) {
        f.startMatch();
        f.click(*f.row(1).lblItem);
        QVERIFY(f.row(1).timerItem->isRunning());
        // A counting row follows the column: hidden while it is off.
        f.window().AjusteLargeur();
        QVERIFY(!f.row(1).lblTimerGlobal->isVisible());
    }
    f.vars().ShowItemsTimers = true;
    f.window().AjusteLargeur();
    QCOMPARE(f.window().sizeTwips().width(), 2530);
    if (going)
        QVERIFY(f.row(1).lblTimerGlobal->isVisible());
    QCOMPARE(f.row(2).lblTimerGlobal->isVisible(), idleRowShown);
}

void TestBoardLayout::itemBackground_data()
{
    QTest::addColumn<bool>("test");
    QTest::newRow("two-colour list: opaque") << true;
    QTest::newRow("plain list: window colour shows through") << false;
}

void TestBoardLayout::itemBackground()
{
    QFETCH(bool, test);
    MainWindowFixture f(MainWindowFixture::settingsWith("ListColor", test ? "False" : "True"));
    f.loadMap("A : 1\r\nB : 2\r\nC : 3");
    QCOMPARE(f.row(1).lblFond->opaque(), !test);
    f.window().ItemBackground(test);
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(f.row(i).lblFond->opaque(), test);
}

void TestBoardLayout::alternatingListColours()
{
    // Row 1 is odd: it takes the second colour, not the first.
    MainWindowFixture f;
    f.loadMap("A : 1\r\nB : 2\r\nC : 3");
    QCOMPARE(f.row(1).lblFond->backColor(), 2105376.0);
    QCOMPARE(f.row(2).lblFond->backColor(), 1052688.0);
    QCOMPARE(f.row(3).lblFond->backColor(), 2105376.0);
    QVERIFY(f.row(1).lblFond->opaque());
}

void TestBoardLayout::headerColoursAfterLoad()
{
    MainWindowFixture f;
    f.loadMap(":Power-ups\r\n:Armour");
    for (int k = 1; k <= 2; ++k) {
        const CategoryHeader& h = f.window().board().header(k);
        QCOMPARE(h.lblCat->foreColor(), 33023.0);
        QCOMPARE(h.lineCat->color(), 33023.0);
        QVERIFY(h.lblCat->bold());
    }
}

void TestBoardLayout::tallBoardKeepsTheTopOnScreen_data()
{
    // The window's top as a share of the height of the screen's available area, from its top.
    QTest::addColumn<double>("place");
    QTest::addColumn<int>("rows");
    // Whether a window manager leaves the window where it is.
    QTest::addColumn<bool>("stays");
    // Whether the window has the board's whole height.
    QTest::addColumn<bool>("whole");

    // A board of 400 rows is over 9000 pixels, more than ten screens of the test platform.
    QTest::newRow("at the top of the area") << 0.0 << 400 << true << false;
    QTest::newRow("in the middle of the area") << 0.5 << 400 << true << false;
    // There the window is still a screen tall, and lifted until a tenth of it shows.
    QTest::newRow("near the bottom edge: lifted, its top on screen")
        << 0.99 << 400 << false << false;
    // Placed so by the coach or the settings: the board does not move it.
    QTest::newRow("above the area: left there") << -0.25 << 400 << true << false;
    QTest::newRow("a board of three screens keeps its height") << 0.0 << 100 << true << true;
}

// A window manager keeps a tenth of a window on the screen and pushes the top of a taller one
// above it, where the map name, the clock and the menu button cannot be reached: a board that
// grows keeps the window short enough for its top to stay. The twips stay as laid out.
void TestBoardLayout::tallBoardKeepsTheTopOnScreen()
{
    QFETCH(double, place);
    QFETCH(int, rows);
    QFETCH(bool, stays);
    QFETCH(bool, whole);
    MainWindowFixture f;
    frmMain& w = f.window();
    const QRect area = w.screen()->availableGeometry();
    w.moveTwips(150, (area.top() + int(place * area.height())) * 15);
    const QPoint placed = w.pos();
    f.loadMap(mapOfRows(rows));
    QCOMPARE(f.vars().ItemCount, rows);
    const int twipsHigh = 600 + 400 + 350 * rows + 500;

    // Switching the next-respawn column sizes the window again; it keeps its height.
    for (bool show : {true, false}) {
        f.vars().ShowItemsTimers = show;
        w.AjusteLargeur();
        QCOMPARE(w.sizeTwips(), QSize(show ? 2530 : 2050, twipsHigh));
        QCOMPARE(w.pos(), placed);
        const int height = w.height();
        if (whole)
            QCOMPARE(height, platform::twipsToPixels(twipsHigh));
        else
            QVERIFY2(height >= area.height(), qPrintable(QString::number(height)));
        const int given = topGivenByWindowManager(area, w.pos().y(), height);
        QVERIFY2(given >= area.top() || given == placed.y(),
                 qPrintable(QStringLiteral("a %1-pixel window at %2 is put at %3")
                                .arg(height)
                                .arg(placed.y())
                                .arg(given)));
        QCOMPARE(given == placed.y(), stays);
        // The board still reaches the bottom of the area.
        QVERIFY(given + height > area.bottom());
    }
}

QTEST_MAIN(TestBoardLayout)
#include "tst_boardlayout.moc"
