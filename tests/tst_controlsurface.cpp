#include "board/MapLoader.h"
#include "controls/ControlSurface.h"
#include "controls/Twips.h"
#include "controls/WindowColor.h"
#include "support/TestFixture.h"
#include "timing/MatchTimer.h"

#include <QPaintEvent>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using platform::Control;
using platform::ControlSurface;
using platform::Label;

namespace
{

// Three categories, rows with and without icons, names of every length: the board's controls
// lie in every band a board has, headers among rows.
QByteArray boardMap(int rows)
{
    QByteArray map = "#surface test\r\n";
    const char* icons[] = {"ICO_RA ", "ICO_MH ", "", "ICO_QUAD ", "ICO_RL "};
    const char* names[] = {"RA", "Mega", "", "Quad", "A rather long name"};
    for (int i = 0; i < rows; ++i) {
        if (i % 4 == 0)
            map += ":Group " + QByteArray::number(i / 4 + 1) + "\r\n";
        map += QByteArray(icons[i % 5]) + names[i % 5] + " : " + QByteArray::number(3 + i % 7) +
               "\r\n";
    }
    return map;
}

// What a walk over every control finds: the visible ones whose pixels meet the area, back to
// front.
std::vector<Control*> walkToPaint(const std::vector<Control*>& all, const QRegion& area)
{
    std::vector<Control*> found;
    for (Control* c : all) {
        // A footprint without pixels paints nothing (a region would still meet its edge).
        const QRect footprint = c->paintFootprint();
        if (c->isVisible() && !footprint.isEmpty() && area.intersects(footprint))
            found.push_back(c);
    }
    return found;
}

Control* walkToTopmost(const std::vector<Control*>& all, QPoint twips)
{
    Control* top = nullptr;
    for (Control* c : all)
        if (c->isVisible() && c->contains(twips))
            top = c;
    return top;
}

// Areas to ask for: every control's own pixels, a band's edges, single pixels, the whole
// surface, two areas far apart at once, and random rectangles.
std::vector<QRegion> areasToAsk(const ControlSurface& surface, quint32 seed)
{
    std::vector<QRegion> areas;
    const QRect all = surface.rect();
    areas.emplace_back(all);
    for (Control* c : surface.controls())
        areas.emplace_back(c->paintFootprint());
    for (int y : {0, 31, 32, 33, 63, 64, 65})
        areas.emplace_back(0, y, all.width(), 1);
    QRandomGenerator random(seed);
    for (int i = 0; i < 200; ++i) {
        const int x = random.bounded(all.width() + 20) - 10;
        const int y = random.bounded(all.height() + 20) - 10;
        const QRect r(x, y, 1 + random.bounded(60), 1 + random.bounded(90));
        if (i % 3 == 0) {
            const QRect far(random.bounded(all.width()), random.bounded(all.height()), 3, 2);
            areas.push_back(QRegion(r) | far);
        } else {
            areas.emplace_back(r);
        }
    }
    return areas;
}

// A surface with controls of every kind and shape placed at random: overlapping, across
// bands, taller than many bands, empty, out of sight and far out.
struct ScatteredControls {
    ControlSurface surface;
    std::vector<std::unique_ptr<Control>> controls;

    explicit ScatteredControls(quint32 seed)
    {
        surface.setFixedSize(300, 900);
        QRandomGenerator random(seed);
        for (int i = 0; i < 300; ++i) {
            const int kind = random.bounded(10);
            const int x = random.bounded(-600, 4800);
            const int y = random.bounded(-1500, 14000);
            if (kind == 0) {
                auto line = std::make_unique<platform::Line>(surface);
                line->setEnds(x, y, x + random.bounded(3000), y + random.bounded(-400, 400));
                controls.push_back(std::move(line));
                continue;
            }
            auto label = std::make_unique<platform::Label>(surface);
            int height = random.bounded(1, 700);
            if (kind == 1)
                height = random.bounded(2000, 12000); // taller than any band reach
            if (kind == 2)
                height = 0;
            const int width = kind == 3 ? 7 : random.bounded(1, 2500);
            label->setGeometry(x, kind == 4 ? 90000000 : y, width, height);
            label->setVisible(random.bounded(5) != 0);
            if (random.bounded(4) == 0)
                label->sendToBack();
            controls.push_back(std::move(label));
        }
        // Some move after they were placed: the surface files them again.
        for (int i = 0; i < 100; ++i) {
            Control& c = *controls[std::size_t(random.bounded(int(controls.size())))];
            c.setGeometry(c.left() + random.bounded(-500, 500), c.top() + random.bounded(-900, 900),
                          c.width(), c.height());
        }
    }
};

// Records the areas the window is painted in.
class PaintRecorder : public QObject
{
public:
    explicit PaintRecorder(QWidget& widget) { widget.installEventFilter(this); }
    QRegion painted;
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint) {
            painted |= static_cast<QPaintEvent*>(event)->region();
            ++paints;
        }
        return false;
    }
};

// The window as it is on screen: what was painted into it, one change after the other.
QImage shownImage(QWidget& window)
{
    return window.screen()
        ->grabWindow(window.winId())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The window painted whole at once.
QImage wholeImage(QWidget& window)
{
    return window.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QRect shownPart(const QWidget& window)
{
    const QRect screen = window.screen()->geometry();
    return QRect(window.mapFromGlobal(screen.topLeft()), screen.size()) & window.rect();
}

} // namespace

class TestControlSurface : public QObject
{
    Q_OBJECT
private slots:
    void zOrderFollowsCreationAndSendToBack_data();
    void zOrderFollowsCreationAndSendToBack();
    void controlsFoundAreThoseOfAWalk_data();
    void controlsFoundAreThoseOfAWalk();
    void changeRepaintsItsOwnPixels_data();
    void changeRepaintsItsOwnPixels();
    void textBeyondItsLabelIsCutAfterEveryChange_data();
    void textBeyondItsLabelIsCutAfterEveryChange();
    void paintsOneAfterTheOtherShowTheWholeWindow_data();
    void paintsOneAfterTheOtherShowTheWholeWindow();
    void windowTallerThanTheScreenPaintsItsShownPart();
};

void TestControlSurface::zOrderFollowsCreationAndSendToBack_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("destroy");
    QTest::addColumn<bool>("compact");
    QTest::newRow("new controls in front, moves to the back") << 1u << false << false;
    QTest::newRow("controls destroyed among them") << 2u << true << false;
    QTest::newRow("keys handed out again between changes") << 3u << true << true;
}

void TestControlSurface::zOrderFollowsCreationAndSendToBack()
{
    QFETCH(quint32, seed);
    QFETCH(bool, destroy);
    QFETCH(bool, compact);
    // The z-order as the window defines it: a new control in front of all, sendToBack behind
    // all, a destroyed one gone; geometry does not change it.
    ControlSurface surface;
    std::vector<std::unique_ptr<platform::Label>> owned;
    std::vector<Control*> model;
    QRandomGenerator random(seed);
    for (int step = 0; step < 600; ++step) {
        const int op = random.bounded(10);
        if (op < 4 || model.empty()) {
            owned.push_back(std::make_unique<platform::Label>(surface));
            model.push_back(owned.back().get());
        } else if (op < 6) {
            Control* c = model[std::size_t(random.bounded(int(model.size())))];
            c->sendToBack();
            model.erase(std::find(model.begin(), model.end(), c));
            model.insert(model.begin(), c);
        } else if (op < 8) {
            Control* c = model[std::size_t(random.bounded(int(model.size())))];
            c->setGeometry(random.bounded(-3000, 3000), random.bounded(-3000, 30000),
                           random.bounded(0, 3000), random.bounded(0, 3000));
        } else if (op == 8 && destroy) {
            const std::size_t i = std::size_t(random.bounded(int(owned.size())));
            model.erase(std::find(model.begin(), model.end(), owned[i].get()));
            owned.erase(owned.begin() + std::ptrdiff_t(i));
        } else if (op == 9 && compact) {
            surface.compactZOrder();
        }
        const auto controls = surface.controls();
        const std::vector<Control*> inOrder(controls.begin(), controls.end());
        QCOMPARE(inOrder, model);
    }
    for (std::size_t i = 0; i < model.size(); i += 7)
        QCOMPARE(model[i]->zIndex(), int(i));
}

void TestControlSurface::controlsFoundAreThoseOfAWalk_data()
{
    QTest::addColumn<int>("scene");
    QTest::newRow("board of headers and rows") << 0;
    QTest::newRow("board with the next-respawn column and rows blinking") << 1;
    QTest::newRow("controls of every shape placed at random") << 2;
}

void TestControlSurface::controlsFoundAreThoseOfAWalk()
{
    QFETCH(int, scene);
    std::unique_ptr<MainWindowFixture> f;
    std::unique_ptr<ScatteredControls> scattered;
    ControlSurface* surface = nullptr;
    if (scene < 2) {
        f = std::make_unique<MainWindowFixture>(
            scene == 1 ? MainWindowFixture::settingsWith("ShowItemsTimers", "True")
                       : MainWindowFixture::defaultTestSettings());
        f->loadMap(boardMap(40));
        QCOMPARE(f->vars().ItemCount, 40);
        if (scene == 1) {
            // Blinking rows hide and show their controls one by one.
            for (int i = 1; i + 2 <= 40; i += 3) {
                f->row(i).lblFond->setVisible(false);
                f->row(i + 1).lblTimer->setVisible(false);
                f->row(i + 2).ico->setVisible(false);
            }
        }
        surface = &f->window();
    } else {
        scattered = std::make_unique<ScatteredControls>(7);
        surface = &scattered->surface;
    }

    const auto controls = surface->controls();
    const std::vector<Control*> all(controls.begin(), controls.end());
    // Paints find the controls of their area in the order they are painted in.
    for (const QRegion& area : areasToAsk(*surface, 11)) {
        const std::vector<Control*> found = surface->controlsToPaint(area);
        const std::vector<Control*> walked = walkToPaint(all, area);
        if (found != walked)
            QFAIL(qPrintable(QStringLiteral("area %1,%2 %3x%4 (%5 rectangles): %6 found, %7 walked")
                                 .arg(area.boundingRect().x())
                                 .arg(area.boundingRect().y())
                                 .arg(area.boundingRect().width())
                                 .arg(area.boundingRect().height())
                                 .arg(area.rectCount())
                                 .arg(found.size())
                                 .arg(walked.size())));
    }
    // The mouse finds the topmost visible control under it, at points across the surface and
    // a little beyond its edges, every pixel at a changing offset within it.
    const QSize size(surface->width() * 15, surface->height() * 15);
    for (int y = -70; y < size.height() + 70; y += 13)
        for (int x = -70; x < size.width() + 70; x += 17) {
            const QPoint p(x, y);
            if (surface->controlAt(p) != walkToTopmost(all, p))
                QFAIL(qPrintable(QStringLiteral("at %1,%2 twips").arg(x).arg(y)));
        }
}

void TestControlSurface::changeRepaintsItsOwnPixels_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("tall");
    QTest::addColumn<int>("expectedControls"); // -1: those a walk finds
    // A countdown paints its own pixels over its row's background, nothing of its neighbours.
    QTest::newRow("a countdown's text") << "countdown text" << false << 2;
    QTest::newRow("a countdown's text, tall window") << "countdown text" << true << 2;
    QTest::newRow("a countdown's colour") << "countdown colour" << false << 2;
    QTest::newRow("a flash hides the countdown") << "countdown hidden" << false << 1;
    QTest::newRow("a flash hides the countdown, tall window") << "countdown hidden" << true << 1;
    QTest::newRow("the match clock") << "clock" << false << 1;
    // The clock's margin meets the match status, which shows no text while the match goes.
    QTest::newRow("the match clock, tall window") << "clock" << true << -1;
    QTest::newRow("a category line's colour") << "line colour" << false << -1;
    QTest::newRow("a hidden label's text") << "hidden text" << false << 0;
}

void TestControlSurface::changeRepaintsItsOwnPixels()
{
    QFETCH(QString, change);
    QFETCH(bool, tall);
    QFETCH(int, expectedControls);
    MainWindowFixture f;
    f.loadMap(boardMap(tall ? 80 : 8));
    QCOMPARE(f.window().height() > Label::MarginFromHeight, tall);
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    QCoreApplication::processEvents();
    PaintRecorder recorder(f.window());

    ItemRow& row = f.row(3);
    const Control* changed = row.lblTimer.get();
    if (change == "countdown text") {
        row.lblTimer->setText(QStringLiteral("00:17"));
    } else if (change == "countdown colour") {
        row.lblTimer->setForeColor(255);
    } else if (change == "countdown hidden") {
        row.lblTimer->setVisible(false);
    } else if (change == "clock") {
        f.window().lblMatchTimer().setText(QStringLiteral("19:59"));
        changed = &f.window().lblMatchTimer();
    } else if (change == "line colour") {
        f.window().board().header(2).lineCat->setColor(65280);
        changed = f.window().board().header(2).lineCat.get();
    } else {
        QVERIFY(!row.lblTimerGlobal->isVisible());
        row.lblTimerGlobal->setText(QStringLiteral("12:34"));
        changed = nullptr;
    }
    QCoreApplication::processEvents();

    if (!changed) {
        QCOMPARE(recorder.paints, 0);
        return;
    }
    // Its own pixels and, for a text on a tall window, the pixel around them.
    QCOMPARE(recorder.painted, QRegion(changed->repaintArea()));
    if (change != "line colour") {
        const QRect own = Control::filledPixels(changed->geometry());
        QCOMPARE(changed->repaintArea(), tall ? own.adjusted(-1, -1, 1, 1) : own);
    }
    const std::vector<Control*> painted = f.window().controlsToPaint(recorder.painted);
    const auto controls = f.window().controls();
    QCOMPARE(painted, walkToPaint({controls.begin(), controls.end()}, recorder.painted));
    if (expectedControls >= 0)
        QCOMPARE(int(painted.size()), expectedControls);
    if (change.startsWith("countdown"))
        QCOMPARE(painted.front(), row.lblFond.get());
}

void TestControlSurface::textBeyondItsLabelIsCutAfterEveryChange_data()
{
    QTest::addColumn<int>("behind");
    QTest::addColumn<bool>("tall");
    // A label that changes on a tall window is painted with the pixel around it; its text is
    // cut at its own edge however it is drawn, and what lies around it is painted again as it
    // was.
    QTest::newRow("over the surface's background") << 0 << false;
    QTest::newRow("over the surface's background, tall window") << 0 << true;
    QTest::newRow("over an opaque label, tall window") << 1 << true;
    QTest::newRow("over a label with a text, tall window") << 2 << true;
}

void TestControlSurface::textBeyondItsLabelIsCutAfterEveryChange()
{
    QFETCH(int, behind);
    QFETCH(bool, tall);
    ControlSurface window;
    window.setFixedSize(200, tall ? Label::MarginFromHeight + 100 : 60);
    window.setBackColor(platform::rgbColor(10, 20, 30));
    platform::Label back(window);
    back.setGeometry(0, 0, 3000, 900);
    back.setVisible(behind > 0);
    back.setOpaque(true);
    back.setBackColor(platform::rgbColor(60, 60, 90));
    back.setForeColor(platform::rgbColor(250, 250, 250));
    if (behind == 2)
        back.setText(QStringLiteral("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW"));
    platform::Label label(window);
    label.setGeometry(607, 203, 700, 190);
    label.setAlignment(Qt::AlignRight);
    label.setFontSize(12);
    label.setBold(true);
    label.setForeColor(platform::rgbColor(255, 220, 0));
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    for (const char* text : {"00:25", "jjjjjjjjjjjjjjjjjj", "Wfff", "00:1", "fjWfj", "::"}) {
        label.setText(QString::fromLatin1(text));
        QCoreApplication::processEvents();
        const QRect shown = shownPart(window);
        QCOMPARE(shownImage(window).copy(shown), wholeImage(window).copy(shown));
    }
}

void TestControlSurface::paintsOneAfterTheOtherShowTheWholeWindow_data()
{
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("switchColumnOn");
    // Countdowns, their last seconds, flashes and restarts, each painted as it happens: what
    // the window shows then must be what painting it whole shows.
    QTest::newRow("rows counting, flashing and started again")
        << MainWindowFixture::defaultTestSettings() << false;
    QTest::newRow("with the next-respawn column and no alternating colours")
        << MainWindowFixture::settingsWith(
               "ListColor", "False", MainWindowFixture::settingsWith("ShowItemsTimers", "True"))
        << false;
    QTest::newRow("the next-respawn column switched on while counting")
        << MainWindowFixture::defaultTestSettings() << true;
}

void TestControlSurface::paintsOneAfterTheOtherShowTheWholeWindow()
{
    QFETCH(QByteArray, settings);
    QFETCH(bool, switchColumnOn);
    MainWindowFixture f(settings);
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    f.loadMap(boardMap(10));
    QCoreApplication::processEvents();
    f.startMatch();
    for (int i = 1; i <= 10; i += 2)
        f.click(*f.row(i).lblFond);
    for (int step = 0; step < 120; ++step) {
        f.advance(111);
        if (step % 25 == 0)
            f.click(*f.row(2 + step % 8).lblItem);
        if (switchColumnOn && step == 60) {
            f.vars().ShowItemsTimers = true;
            f.window().AjusteLargeur();
        }
        QCoreApplication::processEvents();
    }
    const QRect shown = shownPart(f.window());
    QVERIFY(!shown.isEmpty());
    QCOMPARE(shownImage(f.window()).copy(shown), wholeImage(f.window()).copy(shown));
}

void TestControlSurface::windowTallerThanTheScreenPaintsItsShownPart()
{
    MainWindowFixture f;
    f.window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.window()));
    f.loadMap(boardMap(80));
    QCoreApplication::processEvents();
    const QRect screen = f.window().screen()->geometry();
    QVERIFY(f.window().height() > 2 * screen.height());

    // What lies below the screen is not painted yet, and all that is on it is.
    QRect shown = shownPart(f.window());
    QCOMPARE(f.window().unpaintedRegion(), QRegion(f.window().rect()).subtracted(shown));
    QCOMPARE(shownImage(f.window()).copy(shown), wholeImage(f.window()).copy(shown));

    // Rows change while they are off the screen; dragged up, the window shows them as they are.
    f.startMatch();
    f.click(*f.row(60).lblFond);
    f.advance(2000);
    QCoreApplication::processEvents();
    const QRect countdown = f.row(60).lblTimer->paintFootprint();
    QVERIFY(!shown.intersects(countdown));
    f.window().move(f.window().x(), screen.top() + 100 - countdown.top());
    QCoreApplication::processEvents();
    shown = shownPart(f.window());
    QVERIFY(shown.contains(countdown));
    QCOMPARE(shownImage(f.window()).copy(shown), wholeImage(f.window()).copy(shown));
    QVERIFY(!f.window().unpaintedRegion().intersects(shown));
}

QTEST_MAIN(TestControlSurface)
#include "tst_controlsurface.moc"
