// The artwork of a build without Qt SVG: every picture is there at every size, and a picture
// drawn at one of the sizes it was drawn at shows pixel for pixel, on any screen's ratio.
#include "controls/Artwork.h"
#include "core/ItemCatalogue.h"
#include "support/Resources.h"

#include <QImage>
#include <QPainter>
#include <QtTest>

class TestArtwork : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this before the first test; the pictures under :/artwork/ are read from the
    // program's resources.
    void initTestCase() { initProgramResources(); }
    void everyArtworkIsThereAtEverySize();
    void drawnSizeShowsPixelForPixel_data();
    void drawnSizeShowsPixelForPixel();
    void sizeBetweenTwoIsReducedFromTheLarger();
    void missingArtworkDrawsNothing();
};

namespace
{
// The artwork drawn into a transparent square of SIDE logical pixels at a device pixel ratio.
QImage drawn(const QString& name, qreal side, qreal ratio)
{
    // Rounded up so that a fraction of a pixel still has room; 20 at a ratio of 1.25 gives exactly
    // 25.
    const int pixels = int(std::ceil(side * ratio));
    QImage image(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    // Lets the painter work in logical units: a square of 20 then covers all 25 pixels.
    image.setDevicePixelRatio(ratio);
    // A new QImage holds undefined pixels, and missingArtworkDrawsNothing() relies on untouched
    // ones having alpha 0.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    platform::drawArtwork(painter, name, QRectF(0, 0, side, side));
    painter.end();
    // Back to 1, so that the result compares as plain pixels with what picture() loads.
    image.setDevicePixelRatio(1);
    return image;
}

// Loads for example :/artwork/ra-25.png, in the format drawn() uses because images of different
// formats do not compare equal. A file that is not there gives a null image of size 0 x 0, which
// fails the size check.
QImage picture(const QString& name, int size)
{
    return QImage(QStringLiteral(":/artwork/%1-%2.png").arg(name).arg(size))
        .convertToFormat(QImage::Format_ARGB32_Premultiplied);
}
} // namespace

void TestArtwork::everyArtworkIsThereAtEverySize()
{
    const QList<int> sizes = platform::drawnArtworkSizes();
    // With no sizes, front() would be invalid and the loop over them would check nothing.
    QVERIFY(!sizes.isEmpty());
    for (const auto& item : ItemCatalogue) {
        const QString name = QString::fromLatin1(item.iconFile);
        QVERIFY2(platform::hasArtwork(name), item.iconFile);
        QCOMPARE(platform::artworkSize(name), QSize(sizes.front(), sizes.front()));
        for (int size : sizes)
            QCOMPARE(picture(name, size).size(), QSize(size, size));
    }
}

void TestArtwork::drawnSizeShowsPixelForPixel_data()
{
    QTest::addColumn<qreal>("side");
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<int>("pictureSize");
    // The picture size is side times ratio, as in 20 x 1.5 = 30.
    QTest::newRow("a board icon on an ordinary screen") << 20.0 << 1.0 << 20;
    QTest::newRow("a board icon at a quarter more") << 20.0 << 1.25 << 25;
    QTest::newRow("a board icon at half more") << 20.0 << 1.5 << 30;
    QTest::newRow("a board icon at double") << 20.0 << 2.0 << 40;
    QTest::newRow("the largest window icon") << 256.0 << 1.0 << 256;
}

void TestArtwork::drawnSizeShowsPixelForPixel()
{
    QFETCH(qreal, side);
    QFETCH(qreal, ratio);
    QFETCH(int, pictureSize);
    // Makes sure the size is one of those drawn; any other would be scaled and could not match
    // exactly.
    QVERIFY(platform::drawnArtworkSizes().contains(pictureSize));
    QCOMPARE(drawn(QStringLiteral("ra"), side, ratio), picture(QStringLiteral("ra"), pictureSize));
}

// A size the build did not draw comes from the next larger picture, made smaller: it keeps the
// detail a smaller picture enlarged would blur.
void TestArtwork::sizeBetweenTwoIsReducedFromTheLarger()
{
    const QImage image = drawn(QStringLiteral("quad"), 22, 1);
    const QImage fromLarger = picture(QStringLiteral("quad"), 24)
                                  .scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage fromSmaller = picture(QStringLiteral("quad"), 20)
                                   .scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // Adds up the differences of the four channels over 22 x 22 pixels: 0 for equal images, at
    // most 484 x 4 x 255 = 493680. Nearness is compared instead of equality, since painting at a
    // reduced size need not round like scaled().
    const auto distance = [&image](const QImage& other) {
        qint64 sum = 0;
        for (int y = 0; y < 22; ++y)
            for (int x = 0; x < 22; ++x) {
                const QRgb a = image.pixel(x, y), b = other.pixel(x, y);
                sum += qAbs(qRed(a) - qRed(b)) + qAbs(qGreen(a) - qGreen(b)) +
                       qAbs(qBlue(a) - qBlue(b)) + qAbs(qAlpha(a) - qAlpha(b));
            }
        return sum;
    };
    QVERIFY2(distance(fromLarger) < distance(fromSmaller),
             qPrintable(QStringLiteral("%1 from the larger, %2 from the smaller")
                            .arg(distance(fromLarger))
                            .arg(distance(fromSmaller))));
}

// An unknown name is no error: its size is empty and drawing it leaves the image fully
// transparent.
void TestArtwork::missingArtworkDrawsNothing()
{
    QVERIFY(!platform::hasArtwork(QStringLiteral("no-such-artwork")));
    QVERIFY(platform::artworkSize(QStringLiteral("no-such-artwork")).isEmpty());
    const QImage image = drawn(QStringLiteral("no-such-artwork"), 20, 1);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(qAlpha(image.pixel(x, y)), 0);
}

QTEST_MAIN(TestArtwork)
#include "tst_artwork.moc"
