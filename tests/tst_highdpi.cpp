#include "support/TestFixture.h"

#include "core/ItemCatalogue.h"
#include "support/WindowManagerRule.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QtTest>
#include <cmath>

// The board on a screen of 1, 1.5 and 2 device pixels per pixel (QT_SCALE_FACTOR). Each
// scale needs an application of its own, so main() below runs this test once per scale.
class TestHighDpi : public QObject
{
    Q_OBJECT
public:
    explicit TestHighDpi(qreal scale) : scale_(scale) {}

private slots:
    void iconsAreDrawnAtTheScreenResolution_data();
    void iconsAreDrawnAtTheScreenResolution();
    void tallBoardKeepsTheTopOnScreen_data();
    void tallBoardKeepsTheTopOnScreen();

private:
    qreal scale_;
};

void TestHighDpi::iconsAreDrawnAtTheScreenResolution_data()
{
    QTest::addColumn<QByteArray>("code");
    // Thin lines and small shapes: a resampled picture would not keep a single pixel of them.
    QTest::newRow("railgun coil") << QByteArray("RG");
    QTest::newRow("rocket") << QByteArray("RL");
    QTest::newRow("red armour") << QByteArray("RA");
    QTest::newRow("mega health") << QByteArray("MH");
}

// A crisp icon is its picture copied pixel for pixel: every opaque pixel of the picture shows
// unchanged on the window, drawn at one picture pixel per device pixel.
void TestHighDpi::iconsAreDrawnAtTheScreenResolution()
{
    QFETCH(QByteArray, code);
    QCOMPARE(qApp->devicePixelRatio(), scale_);
    MainWindowFixture f;
    f.loadMap(":Items\r\nICO_" + code + " Item : 25\r\n");
    frmMain& w = f.window();
    QCOMPARE(f.vars().ItemCount, 1);
    const platform::Image& ico = *f.row(1).ico;
    QVERIFY(ico.isVisible());

    const QImage picture = ico.picture().toImage().convertToFormat(QImage::Format_ARGB32);
    const int side = int(std::ceil(20 * scale_));
    QCOMPARE(picture.size(), QSize(side, side));
    QCOMPARE(picture.devicePixelRatio(), scale_);

    const QImage shot = w.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(shot.devicePixelRatio(), scale_);
    const QPoint at(int(std::lround(ico.left() * scale_ / 15)),
                    int(std::lround(ico.top() * scale_ / 15)));
    int opaque = 0;
    int best = -1;
    // The place is rounded to whole device pixels by the painter; look one pixel around.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            int same = 0;
            opaque = 0;
            for (int y = 0; y < side; ++y) {
                for (int x = 0; x < side; ++x) {
                    const QRgb p = picture.pixel(x, y);
                    if (qAlpha(p) != 255)
                        continue;
                    ++opaque;
                    same += shot.pixel(at.x() + dx + x, at.y() + dy + y) == p;
                }
            }
            best = std::max(best, same);
        }
    }
    QVERIFY2(opaque > side * side / 8, "the picture is nearly empty");
    QVERIFY2(
        best == opaque,
        qPrintable(QStringLiteral("%1 of %2 opaque pixels shown unchanged").arg(best).arg(opaque)));
}

void TestHighDpi::tallBoardKeepsTheTopOnScreen_data()
{
    // The window's top as a share of the height of the screen's available area.
    QTest::addColumn<double>("place");
    // And this many pixels further down: a top that falls between two device pixels.
    QTest::addColumn<int>("nudge");
    QTest::addColumn<bool>("stays");
    QTest::newRow("at the top of the area") << 0.0 << 0 << true;
    QTest::newRow("a pixel below the top") << 0.0 << 1 << true;
    QTest::newRow("in the middle of the area") << 0.5 << 1 << true;
    QTest::newRow("near the bottom edge: lifted") << 0.99 << 0 << false;
}

// The window manager works in device pixels: a board far taller than the screen leaves the
// window short enough there too for the window's top to stay on the screen.
void TestHighDpi::tallBoardKeepsTheTopOnScreen()
{
    QFETCH(double, place);
    QFETCH(int, nudge);
    QFETCH(bool, stays);
    MainWindowFixture f;
    frmMain& w = f.window();
    const QRect area = w.screen()->availableGeometry();
    const int top = area.top() + int(place * area.height()) + nudge;
    w.moveTwips(150, top * 15);
    f.loadMap(mapOfRows(400));
    QCOMPARE(w.pos().y(), top);

    const auto device = [this](int logical) { return int(std::lround(logical * scale_)); };
    const QRect deviceArea(device(area.x()), device(area.y()), device(area.width()),
                           device(area.height()));
    const int deviceTop = device(w.pos().y());
    const int deviceHeight = device(w.height());
    QVERIFY(deviceHeight >= deviceArea.height());
    const int given = topGivenByWindowManager(deviceArea, deviceTop, deviceHeight);
    QVERIFY2(given >= deviceArea.top(),
             qPrintable(QStringLiteral("a %1-pixel window at %2 is put at %3")
                            .arg(deviceHeight)
                            .arg(deviceTop)
                            .arg(given)));
    QCOMPARE(given == deviceTop, stays);
}

int main(int argc, char* argv[])
{
    int status = 0;
    for (const char* scale : {"1", "1.5", "2"}) {
        qputenv("QT_SCALE_FACTOR", scale);
        QApplication app(argc, argv);
        TestHighDpi test(QByteArray(scale).toDouble());
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}

#include "tst_highdpi.moc"
