#include "support/TestFixture.h"

#include "controls/Twips.h"

#include <QApplication>
#include <QMouseEvent>
#include <QtTest>

namespace
{
QPoint pixels(QPoint twips)
{
    return QPoint(platform::twipsToPixels(twips.x()), platform::twipsToPixels(twips.y()));
}

// Mouse events carry the pointer's place on the screen: while the window moves under the
// pointer, a place given relative to the window would move with it.
void sendMouse(QWidget& window, QEvent::Type type, QPoint global, Qt::MouseButton button,
               Qt::MouseButtons held)
{
    QMouseEvent event(type, QPointF(window.mapFromGlobal(global)), QPointF(global), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}
void pressAt(QWidget& w, QPoint global)
{
    sendMouse(w, QEvent::MouseButtonPress, global, Qt::LeftButton, Qt::LeftButton);
}
void moveTo(QWidget& w, QPoint global)
{
    sendMouse(w, QEvent::MouseMove, global, Qt::NoButton, Qt::LeftButton);
}
void releaseAt(QWidget& w, QPoint global)
{
    sendMouse(w, QEvent::MouseButtonRelease, global, Qt::LeftButton, Qt::NoButton);
}
} // namespace

// The window has no title bar; it is moved by dragging its background or the map name. The
// offscreen window system carries no moves of its own, so these drags take the move() path.
class TestWindowDrag : public QObject
{
    Q_OBJECT

private slots:
    void dragMovesWindow_data();
    void dragMovesWindow();
    void doubleClickOnMapNameLoadsWithoutDragging();
};

void TestWindowDrag::dragMovesWindow_data()
{
    QTest::addColumn<QPoint>("grabTwips");
    QTest::addColumn<QPoint>("by");
    QTest::addColumn<QPoint>("moved");

    QTest::newRow("background, far") << QPoint(1950, 500) << QPoint(140, -60) << QPoint(140, -60);
    QTest::newRow("background, under the drag distance still follows")
        << QPoint(1950, 500) << QPoint(2, 1) << QPoint(2, 1);
    QTest::newRow("map name") << QPoint(800, 120) << QPoint(-35, 90) << QPoint(-35, 90);
    QTest::newRow("map name shadow below the name")
        << QPoint(1705, 265) << QPoint(50, 50) << QPoint(50, 50);
    // A press on the clock starts the match; the window stays where it is.
    QTest::newRow("match clock does not drag")
        << QPoint(1567, 527) << QPoint(80, 80) << QPoint(0, 0);
}

void TestWindowDrag::dragMovesWindow()
{
    QFETCH(QPoint, grabTwips);
    QFETCH(QPoint, by);
    QFETCH(QPoint, moved);
    MainWindowFixture f;
    frmMain& w = f.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();
    const QPoint grab = w.mapToGlobal(pixels(grabTwips));

    pressAt(w, grab);
    // In steps, as a pointer goes, so a first step under the drag distance is covered too.
    moveTo(w, grab + by / 2);
    moveTo(w, grab + by);
    QTRY_COMPARE(w.pos(), start + moved);
    releaseAt(w, grab + by);

    // After the release the pointer moves freely again.
    moveTo(w, grab + by + QPoint(30, 30));
    QTest::qWait(20);
    QCOMPARE(w.pos(), start + moved);
}

void TestWindowDrag::doubleClickOnMapNameLoadsWithoutDragging()
{
    MainWindowFixture f;
    frmMain& w = f.window();
    w.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();
    const QPoint name = w.mapToGlobal(pixels(QPoint(800, 120)));

    pressAt(w, name);
    releaseAt(w, name);
    sendMouse(w, QEvent::MouseButtonDblClick, name, Qt::LeftButton, Qt::LeftButton);
    QCOMPARE(f.dialogs.count(QStringLiteral("file")), 1);
    // The button is still down after the dialog (cancelled here): moving it drags nothing.
    moveTo(w, name + QPoint(60, 40));
    releaseAt(w, name + QPoint(60, 40));
    QTest::qWait(20);
    QCOMPARE(w.pos(), start);
}

QTEST_MAIN(TestWindowDrag)
#include "tst_windowdrag.moc"
