/*
 * Checks platform::x11KeySym, which turns a Qt key and a keypad flag into an X11 key symbol. Qt
 * Test runs the one comparison afresh for each row of the table, so a wrong symbol fails under its
 * row's name and the other rows still run.
 */
#include "platform/X11KeySymbols.h"

#include <QTest>

// The numbers are the X11 protocol's own (keysymdef.h); a key given the wrong symbol would be
// taken on another key of the coach's keyboard, or on none.
class TestX11KeySymbols : public QObject
{
    Q_OBJECT
private slots:
    // Paired with keySymbols() by the _data suffix: rename both or neither, or QFETCH finds no
    // table.
    void keySymbols_data();
    void keySymbols();
};

void TestX11KeySymbols::keySymbols_data()
{
    // Each value streamed into a row must have exactly its column's type, hence the int() casts
    // and the u suffixes.
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("keypad");
    QTest::addColumn<uint>("keysym");

    QTest::newRow("letter: the small one of the map's first column")
        << int(Qt::Key_A) << false << 0x61u;
    QTest::newRow("last letter") << int(Qt::Key_Z) << false << 0x7au;
    QTest::newRow("digit") << int(Qt::Key_1) << false << 0x31u;
    QTest::newRow("punctuation") << int(Qt::Key_Exclam) << false << 0x21u;
    QTest::newRow("space") << int(Qt::Key_Space) << false << 0x20u;
    QTest::newRow("Latin-1 capital gives its small letter")
        << int(Qt::Key_Udiaeresis) << false << 0xfcu;
    // 0xd7 lies among the Latin-1 capitals, where a small letter is 0x20 higher (0xdc gives 0xfc);
    // shifted likewise it would become 0xf7, the division sign.
    QTest::newRow("multiplication sign is no letter") << int(Qt::Key_multiply) << false << 0xd7u;
    QTest::newRow("sharp s has no capital") << int(Qt::Key_ssharp) << false << 0xdfu;
    QTest::newRow("F1") << int(Qt::Key_F1) << false << 0xffbeu;
    QTest::newRow("F9") << int(Qt::Key_F9) << false << 0xffc6u;
    QTest::newRow("F12") << int(Qt::Key_F12) << false << 0xffc9u;
    // The function keys run without a gap: 0xffbe + 34 = 0xffe0.
    QTest::newRow("F35") << int(Qt::Key_F35) << false << 0xffe0u;
    QTest::newRow("Return") << int(Qt::Key_Return) << false << 0xff0du;
    QTest::newRow("Enter is the keypad's") << int(Qt::Key_Enter) << false << 0xff8du;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << false << 0xff1bu;
    QTest::newRow("left arrow") << int(Qt::Key_Left) << false << 0xff51u;
    QTest::newRow("Page Down") << int(Qt::Key_PageDown) << false << 0xff56u;
    QTest::newRow("Delete") << int(Qt::Key_Delete) << false << 0xffffu;
    QTest::newRow("Pause") << int(Qt::Key_Pause) << false << 0xff13u;
    // Needs more than 16 bits: cut to the low 16 it would be 0xff13, the symbol of Pause above.
    QTest::newRow("volume up") << int(Qt::Key_VolumeUp) << false << 0x1008ff13u;
    QTest::newRow("keypad 0") << int(Qt::Key_0) << true << 0xffb0u;
    QTest::newRow("keypad 9") << int(Qt::Key_9) << true << 0xffb9u;
    QTest::newRow("keypad plus") << int(Qt::Key_Plus) << true << 0xffabu;
    QTest::newRow("keypad slash") << int(Qt::Key_Slash) << true << 0xffafu;
    QTest::newRow("keypad arrow") << int(Qt::Key_Up) << true << 0xff97u;
    QTest::newRow("keypad with a key it lacks: the main one") << int(Qt::Key_A) << true << 0x61u;
    // 0 is X11's NoSymbol, expected for a key that has no symbol here.
    QTest::newRow("Control alone has none") << int(Qt::Key_Control) << false << 0u;
    QTest::newRow("Num Lock has none") << int(Qt::Key_NumLock) << false << 0u;
    QTest::newRow("unknown key") << int(Qt::Key_unknown) << false << 0u;
}

void TestX11KeySymbols::keySymbols()
{
    QFETCH(int, key);
    QFETCH(bool, keypad);
    QFETCH(uint, keysym);
    QCOMPARE(uint(platform::x11KeySym(Qt::Key(key), keypad)), keysym);
}

// Runs on a QCoreApplication, so the test needs no display or X server.
QTEST_GUILESS_MAIN(TestX11KeySymbols)
#include "tst_x11keysyms.moc"
