/*
 * Checks how texts become numbers, how numbers are rounded into 16 or 32 bits, and how clock
 * readings such as "20:00" turn into seconds and back. Nearly each test is a pair: a slot ending
 * in _data fills a table, and the slot of the same name runs once per row and fetches the columns
 * by name. The rows are independent and share no state. Some tables hold several functions to one
 * rule: the clamping rows also run through the time value and usage counter conversions, and the
 * 32-bit rows through the window colour.
 */
#include "controls/WindowColor.h"
#include "core/TextConversions.h"
#include "core/TimeText.h"
#include "settings/UsageCounters.h"

#include <QTest>
#include <limits>

using namespace platform;

// Qt Test calls the private slots in the order declared and pairs each test with its _data slot by
// name alone. A column's name and type must match the QFETCH in the partner, or the test stops at
// run time, not at compile time.
class TestTextConversions : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void toNumber_data();
    void toNumber();
    void roundToInt16_data();
    void roundToInt16();
    void roundToInt16Clamped_data();
    void roundToInt16Clamped();
    void roundToInt32_data();
    void roundToInt32();
    void toBoolean_data();
    void toBoolean();
    void numberText_data();
    void numberText();
    void minutes_data();
    void minutes();
    void secondes_data();
    void secondes();
    void minutesAndSecondesRoundTrip();
};

void TestTextConversions::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("plain") << "120" << 120.0;
    QTest::newRow("leading blanks skipped") << "   35" << 35.0;
    QTest::newRow("stops at a letter") << "12abc" << 12.0;
    // Reading ends at the first character that cannot continue the number, so the part after the
    // colon is dropped and the result is 20, not 1200.
    QTest::newRow("stops at a colon") << "20:00" << 20.0;
    // The &H prefix switches to base 16: 15 * 16 + 15 = 255.
    QTest::newRow("hexadecimal") << "&HFF" << 255.0;
    QTest::newRow("hexadecimal small letters") << "&hff" << 255.0;
    QTest::newRow("decimal fraction") << "20.5" << 20.5;
    QTest::newRow("negative") << "-1" << -1.0;
    QTest::newRow("no number") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
    QTest::newRow("sign only") << "-" << 0.0;
    // The "e" counts only when digits follow it; here it ends the number like any other letter and
    // leaves 3.
    QTest::newRow("exponent without digits is not part of it") << "3e" << 3.0;
}

void TestTextConversions::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    // QCOMPARE on doubles allows a tiny relative difference, but where 0 is expected the result
    // must be exactly zero.
    QCOMPARE(platform::leadingNumber(text), expected);
}

void TestTextConversions::toNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("expected");
    QTest::newRow("blanks around") << " 120 " << true << 120.0;
    QTest::newRow("fraction") << "2.5" << true << 2.5;
    QTest::newRow("hexadecimal") << "&H10" << true << 16.0;
    // A colour of a thousand hex digits must not come back as infinity and be saved as "inf".
    QTest::newRow("hexadecimal too long") << "&H" + QString(1000, u'F') << false << 0.0;
    QTest::newRow("word") << "ten" << false << 0.0;
    // The strict counterpart of leadingNumber, which reads 12 from the same text: here the whole
    // text must be a number, or there is no value.
    QTest::newRow("number then word") << "12abc" << false << 0.0;
    QTest::newRow("second colon part") << " 30 : 5" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blanks only") << "   " << false << 0.0;
}

void TestTextConversions::toNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, ok);
    QFETCH(double, expected);
    const auto v = platform::toNumber(text);
    // A failed QCOMPARE returns from the slot, so the value below is read only when there is one.
    // In rows with ok false, the expected 0.0 is a filler that is not compared.
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(*v, expected);
}

void TestTextConversions::roundToInt16_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("expected");
    // Halves go to the even neighbour, as the settings and the countdown expect.
    QTest::newRow("2.5 to 2") << 2.5 << true << 2;
    QTest::newRow("3.5 to 4") << 3.5 << true << 4;
    QTest::newRow("-2.5 to -2") << -2.5 << true << -2;
    QTest::newRow("largest") << 32767.0 << true << 32767;
    QTest::newRow("smallest") << -32768.0 << true << -32768;
    // A tie between 32767 and 32768 goes to the even 32768, which no longer fits. The range
    // therefore applies to the rounded number, not to the value passed in.
    QTest::newRow("overflow above") << 32767.5 << false << 0;
    // Rounds to -32769. A value of -32768.5 would not do for this row, since that tie goes to the
    // even -32768, which fits.
    QTest::newRow("overflow below") << -32768.6 << false << 0;
    QTest::newRow("40000") << 40000.0 << false << 0;
}

void TestTextConversions::roundToInt16()
{
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(int, expected);
    const auto v = platform::roundToInt16(value);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(int(*v), expected);
}

void TestTextConversions::roundToInt16Clamped_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("expected");
    QTest::newRow("2.5 to 2, halves to even") << 2.5 << 2;
    QTest::newRow("3.5 to 4, halves to even") << 3.5 << 4;
    QTest::newRow("-2.5 to -2, halves to even") << -2.5 << -2;
    QTest::newRow("-0.4 to 0") << -0.4 << 0;
    QTest::newRow("largest stays") << 32767.0 << 32767;
    QTest::newRow("smallest stays") << -32768.0 << -32768;
    // A plus button at 546:07 leaves the clock there; a counter stops at the end.
    QTest::newRow("half above largest stops there") << 32767.5 << 32767;
    QTest::newRow("one above largest stops there") << 32768.0 << 32767;
    QTest::newRow("half below smallest stops there") << -32768.5 << -32768;
    // The limit has to apply before the conversion to an integer, because converting a double that
    // is out of the target's range is undefined in C++.
    QTest::newRow("far above stops at largest") << 1e300 << 32767;
    QTest::newRow("far below stops at smallest") << -1e300 << -32768;
    QTest::newRow("infinity stops at largest") << inf << 32767;
    QTest::newRow("minus infinity stops at smallest") << -inf << -32768;
    // NaN is neither above nor below any limit, so comparing with the two ends cannot place it; it
    // needs a result of its own.
    QTest::newRow("NaN is 0") << std::numeric_limits<double>::quiet_NaN() << 0;
}

// Each row goes through three functions, so a change to the rounding or the limits of one that is
// not made to the others fails here.
void TestTextConversions::roundToInt16Clamped()
{
    QFETCH(double, value);
    QFETCH(int, expected);
    QCOMPARE(int(platform::roundToInt16Clamped(value)), expected);
    // Time values and the usage counters keep to this rule.
    QCOMPARE(int(toTimeValue(value)), expected);
    QCOMPARE(int(usagecounters::clampedCount(value)), expected);
}

void TestTextConversions::roundToInt32_data()
{
    const double inf = std::numeric_limits<double>::infinity();
    QTest::addColumn<double>("value");
    QTest::addColumn<bool>("ok");
    // Unlike in the 16-bit table, the 0 of a row without a value is compared too: it is what
    // windowColorValue must return there.
    QTest::addColumn<qint64>("expected");
    QTest::newRow("2.5 to 2, halves to even") << 2.5 << true << qint64(2);
    QTest::newRow("-3.5 to -4, halves to even") << -3.5 << true << qint64(-4);
    QTest::newRow("a colour number") << 16777215.0 << true << qint64(16777215);
    QTest::newRow("largest") << 2147483647.0 << true << qint64(2147483647);
    // The minus is applied to 2147483648, one more than a 32-bit int can hold, so the literal is
    // given a 64-bit type.
    QTest::newRow("smallest") << -2147483648.0 << true << qint64(-2147483648LL);
    // The tie goes to the even 2147483648, one past the end. At the other end the even neighbour
    // is the smallest value itself, so the next-but-one row still has a result.
    QTest::newRow("half above largest overflows") << 2147483647.5 << false << qint64(0);
    QTest::newRow("half below smallest rounds to it")
        << -2147483648.5 << true << qint64(-2147483648LL);
    QTest::newRow("below smallest overflows") << -2147483649.0 << false << qint64(0);
    QTest::newRow("infinity") << inf << false << qint64(0);
    QTest::newRow("minus infinity") << -inf << false << qint64(0);
    QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << false << qint64(0);
}

void TestTextConversions::roundToInt32()
{
    QFETCH(double, value);
    QFETCH(bool, ok);
    QFETCH(qint64, expected);
    const auto v = platform::roundToInt32(value);
    QCOMPARE(v.has_value(), ok);
    if (ok)
        QCOMPARE(qint64(*v), expected);
    // A colour number that is none, or beyond 32 bits, is black.
    QCOMPARE(qint64(platform::windowColorValue(value)), expected);
}

void TestTextConversions::toBoolean_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // -1: not a Boolean
    QTest::newRow("True") << "True" << 1;
    QTest::newRow("small letters") << "true" << 1;
    QTest::newRow("capitals") << "FALSE" << 0;
    // The text "-1" means true, while -1 in the expected column means no value; the two are
    // unrelated.
    QTest::newRow("minus one") << "-1" << 1;
    QTest::newRow("five") << "5" << 1;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("yes is not a Boolean") << "yes" << -1;
    QTest::newRow("empty is not a Boolean") << "" << -1;
}

void TestTextConversions::toBoolean()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    const auto v = platform::toBoolean(text);
    // Folds three outcomes into one int: 1 for true, 0 for false and -1 for no value.
    QCOMPARE(v.has_value() ? int(*v) : -1, expected);
}

void TestTextConversions::numberText_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("expected");
    QTest::newRow("sign place before a positive") << 120.0 << " 120";
    // Zero counts as not negative, so it gets the blank that stands where a minus would be.
    QTest::newRow("zero keeps the sign place") << 0.0 << " 0";
    QTest::newRow("negative has its sign") << -5.0 << "-5";
    QTest::newRow("fraction") << 1.5 << " 1.5";
}

void TestTextConversions::numberText()
{
    QFETCH(double, value);
    QFETCH(QString, expected);
    QCOMPARE(platform::numberText(value), expected);
}

void TestTextConversions::minutes_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("expected");
    QTest::newRow("0") << 0 << "00:00";
    QTest::newRow("5") << 5 << "00:05";
    QTest::newRow("59") << 59 << "00:59";
    QTest::newRow("60") << 60 << "01:00";
    QTest::newRow("104") << 104 << "01:44";
    QTest::newRow("1200") << 1200 << "20:00";
    QTest::newRow("5999") << 5999 << "99:59";
    QTest::newRow("6000 has three minute digits") << 6000 << "100:00";
    // 546 * 60 + 7 = 32767, the top of the 16-bit range.
    QTest::newRow("largest time value") << 32767 << "546:07";
    // Minutes round down while seconds keep the sign: negative texts look odd but are exact.
    QTest::newRow("-1") << -1 << "-1:-1";
    QTest::newRow("-10") << -10 << "-1:-10";
    QTest::newRow("-60") << -60 << "-1:00";
    // -61 / 60 rounded down is -2, where C++ integer division would give -1; the remainder keeps
    // its sign and is -1.
    QTest::newRow("-61") << -61 << "-2:-1";
}

void TestTextConversions::minutes()
{
    QFETCH(int, seconds);
    QFETCH(QString, expected);
    // The rows must stay within -32768 to 32767, or the cast would change the number before
    // Minutes gets it.
    QCOMPARE(Minutes(static_cast<std::int16_t>(seconds)), expected);
}

void TestTextConversions::secondes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("expected");
    QTest::newRow("20:00") << "20:00" << 1200.0;
    QTest::newRow("01:44") << "01:44" << 104.0;
    QTest::newRow("short parts") << "5:3" << 303.0;
    // Each part is read with its own sign: -1 * 60 - 10 = -70. Minutes writes this same text for
    // -10, so negative readings do not in general survive the way there and back.
    QTest::newRow("negative parts") << "-1:-10" << -70.0;
    QTest::newRow("00:00") << "00:00" << 0.0;
    QTest::newRow("100:00") << "100:00" << 6000.0;
    QTest::newRow("-1:00") << "-1:00" << -60.0;
    // Hand-edited settings can hold anything: it is read, never refused.
    QTest::newRow("doubled seconds read as the first") << "20:30:00" << 1230.0;
    // 20 is taken as the minutes and the absent seconds as 0: 20 * 60 = 1200.
    QTest::newRow("no colon reads as minutes") << "20" << 1200.0;
    QTest::newRow("letters read as zero") << "ab:cd" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestTextConversions::secondes()
{
    QFETCH(QString, text);
    QFETCH(double, expected);
    QCOMPARE(Secondes(text), expected);
}

void TestTextConversions::minutesAndSecondesRoundTrip()
{
    // Covers each time value from 0 up, the last included. The counter is an int because a 16-bit
    // one could not pass 32767 and the loop would not end.
    for (int n = 0; n <= 32767; ++n)
        QCOMPARE(Secondes(Minutes(static_cast<std::int16_t>(n))), double(n));
}

// Runs the tests without creating an application object, so nothing tested here may depend on one
// or on an event loop.
QTEST_APPLESS_MAIN(TestTextConversions)
#include "tst_textconversions.moc"
