#include "board/IconSamples.h"
#include "support/Resources.h"

#include <QIcon>
#include <QTest>

class TestProgramIcon : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { initProgramResources(); }
    void drawsAsTheSvgIconEngine_data();
    void drawsAsTheSvgIconEngine();
};

void TestProgramIcon::drawsAsTheSvgIconEngine_data()
{
    QTest::addColumn<qreal>("ratio");
    // The window system asks for these sizes, on ordinary and on high-resolution screens.
    QTest::newRow("ordinary screen") << 1.0;
    QTest::newRow("a quarter more") << 1.25;
    QTest::newRow("half more") << 1.5;
    QTest::newRow("double") << 2.0;
}

void TestProgramIcon::drawsAsTheSvgIconEngine()
{
    QFETCH(qreal, ratio);
    // The window's icon no longer loads the SVG icon engine at start-up; it must still show
    // exactly what that engine shows.
    const QIcon ours = programIcon();
    const QIcon engine(QStringLiteral(":/icons/quad.svg"));
    QVERIFY(!ours.isNull());
    QCOMPARE(ours.availableSizes(), engine.availableSizes());
    for (int side : {16, 22, 24, 32, 48, 64, 128, 256})
        for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled, QIcon::Active, QIcon::Selected}) {
            const QSize size(side, side);
            const QPixmap a = ours.pixmap(size, ratio, mode);
            const QPixmap b = engine.pixmap(size, ratio, mode);
            QCOMPARE(a.devicePixelRatio(), b.devicePixelRatio());
            QCOMPARE(a.toImage(), b.toImage());
            QCOMPARE(ours.actualSize(size, mode), engine.actualSize(size, mode));
        }
}

QTEST_MAIN(TestProgramIcon)
#include "tst_programicon.moc"
