#include "sounds/WavCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

QByteArray le16(quint16 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 2);
}
QByteArray le32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

QByteArray chunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

QByteArray fmtBody(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 block = quint16(channels * bits / 8);
    return le16(format) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) +
           le16(bits);
}

QByteArray riff(const QByteArray& chunks, const QByteArray& kind = "WAVE")
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + kind + chunks;
}

QByteArray wav(const QByteArray& fmt, const QByteArray& sound = QByteArray(800, '\0'))
{
    return riff(chunk("fmt ", fmt) + chunk("data", sound));
}

} // namespace

class TestWavCheck : public QObject
{
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void notAFile();
    void tooLarge();
};

void TestWavCheck::files_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("problem"); // empty: the file can be a cue
    const QString ok;
    const QString notPcm = QStringLiteral(
        "its sound is not plain PCM (it is compressed, in floating point or in the extensible "
        "form)");

    QTest::newRow("16-bit mono") << wav(fmtBody(1, 1, 44100, 16)) << ok;
    QTest::newRow("8-bit stereo") << wav(fmtBody(1, 2, 22050, 8)) << ok;
    QTest::newRow("24-bit") << wav(fmtBody(1, 2, 48000, 24)) << ok;
    QTest::newRow("32-bit") << wav(fmtBody(1, 1, 48000, 32)) << ok;
    QTest::newRow("other chunks first, one of odd length")
        << riff(chunk("LIST", "abc") + chunk("fmt ", fmtBody(1, 1, 8000, 16)) +
                chunk("data", QByteArray(100, '\0')))
        << ok;
    QTest::newRow("sound chunk longer than the file holds")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + "data" + le32(100000) +
                QByteArray(50, '\0'))
        << ok;

    QTest::newRow("empty file") << QByteArray("") << "it is not a WAV file";
    QTest::newRow("text") << QByteArray("[Sounds]\r\nEnabled=True\r\n") << "it is not a WAV file";
    QTest::newRow("a RIFF file of another kind")
        << riff(chunk("avih", QByteArray(56, '\0')), "AVI ") << "it is not a WAV file";
    QTest::newRow("cut inside the header")
        << QByteArray("RIFF\x10\0\0\0WA", 10) << "it is not a WAV file";
    QTest::newRow("no format chunk")
        << riff(chunk("data", QByteArray(10, '\0'))) << "it has no format chunk";
    QTest::newRow("format chunk cut short")
        << wav(fmtBody(1, 1, 8000, 16).left(10)) << "its format chunk is cut short";
    // Qt's decoder refuses all three, so they are refused here, where the coach is told at once.
    QTest::newRow("compressed (ADPCM)") << wav(fmtBody(2, 1, 8000, 4)) << notPcm;
    QTest::newRow("32-bit floating point") << wav(fmtBody(3, 1, 48000, 32)) << notPcm;
    QTest::newRow("extensible form, even of PCM")
        << wav(fmtBody(0xFFFE, 1, 8000, 16) + le16(22) + le16(16) + le32(4) + le16(1) +
               QByteArray(14, '\0'))
        << notPcm;
    QTest::newRow("12-bit samples")
        << wav(fmtBody(1, 1, 8000, 12)) << "its samples have 12 bits, not 8, 16, 24 or 32";
    QTest::newRow("no channels") << wav(fmtBody(1, 0, 8000, 16))
                                 << "its format names no channels or no sample rate";
    QTest::newRow("no sample rate")
        << wav(fmtBody(1, 1, 0, 16)) << "its format names no channels or no sample rate";
    QTest::newRow("no sound chunk")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16))) << "it holds no sound";
    QTest::newRow("empty sound chunk")
        << wav(fmtBody(1, 1, 8000, 16), QByteArray()) << "it holds no sound";
}

void TestWavCheck::files()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, problem);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cue.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QCOMPARE(wavProblem(path), problem);
}

void TestWavCheck::notAFile()
{
    QTemporaryDir dir;
    QCOMPARE(wavProblem(dir.filePath(QStringLiteral("missing.wav"))),
             QStringLiteral("there is no such file"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.wav")));
    QCOMPARE(wavProblem(dir.filePath(QStringLiteral("folder.wav"))),
             QStringLiteral("it is not a file"));
}

void TestWavCheck::tooLarge()
{
    // A sparse file: the size is refused before a byte is read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("long.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(wav(fmtBody(1, 1, 8000, 16)));
    QVERIFY(f.resize(MaxCueFileBytes + 1));
    f.close();
    QCOMPARE(wavProblem(path), QStringLiteral("it is larger than 16 MiB"));
    QVERIFY(f.resize(MaxCueFileBytes));
    QCOMPARE(wavProblem(path), QString());
}

QTEST_MAIN(TestWavCheck)
#include "tst_wavcheck.moc"
