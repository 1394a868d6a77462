#include "support/TestFixture.h"

#include "core/ItemCatalogue.h"

#include <QApplication>
#include <QImage>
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
