/*
 * Builds small WAV files in memory, writes each to a temporary folder and checks what wavProblem()
 * and plainWav() say of it. The helpers nest: a format body goes into a chunk, chunks go into a
 * RIFF form, and rows cut or alter the resulting bytes. Table rows hold the file's bytes with
 * either the exact message expected or the exact copy expected. An empty message means that the
 * file is accepted, and the message texts are compared word for word, so rewording one means
 * changing its rows too.
 */
#include "sounds/WavCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{

// Copies the value's bytes as they lie in memory, which on a little-endian host is low byte first,
// the order RIFF uses.
QByteArray le16(quint16 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 2);
}
QByteArray le32(quint32 v)
{
    return QByteArray(reinterpret_cast<const char*>(&v), 4);
}

// The length field counts the body alone, not the padding byte that keeps the next chunk at an
// even offset: "abc" gives length 3 but 12 bytes in all.
QByteArray chunk(const QByteArray& id, const QByteArray& body)
{
    QByteArray c = id + le32(quint32(body.size())) + body;
    if (body.size() % 2)
        c += '\0';
    return c;
}

// Gives the 16 bytes of a plain format chunk. Frame size and byte rate are derived: 2 channels of
// 16 bits at 22050 Hz give 4 bytes a frame and 88200 bytes a second.
QByteArray fmtBody(quint16 format, quint16 channels, quint32 rate, quint16 bits)
{
    const quint16 block = quint16(channels * bits / 8);
    return le16(format) + le16(channels) + le32(rate) + le32(rate * block) + le16(block) +
           le16(bits);
}

// The outer length counts the four bytes of the kind and the chunks, so it is the file's size less
// 8. It is taken from the bytes passed in, so a false length inside a chunk leaves it true.
QByteArray riff(const QByteArray& chunks, const QByteArray& kind = "WAVE")
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + kind + chunks;
}

QByteArray wav(const QByteArray& fmt, const QByteArray& sound = QByteArray(800, '\0'))
{
    return riff(chunk("fmt ", fmt) + chunk("data", sound));
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data fills the table for the slot
// of the same name without that ending.
class TestWavCheck : public QObject
{
    Q_OBJECT
private slots:
    void files_data();
    void files();
    void plainCopies_data();
    void plainCopies();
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
    QTest::newRow("sound chunk before the format chunk")
        << riff(chunk("data", QByteArray(100, '\0')) + chunk("fmt ", fmtBody(1, 1, 8000, 16)))
        << ok;
    // Qt 6.4's loader waits for good on such a file; the player hands it a plain copy.
    QTest::newRow("a chunk of 20000 bytes between format and sound")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("JUNK", QByteArray(20000, 'j')) +
                chunk("data", QByteArray(100, '\0')))
        << ok;
    // The outer length may be less than the file's size; only a length beyond the end is refused.
    QTest::newRow("bytes after the RIFF form")
        << wav(fmtBody(1, 1, 8000, 16)) + "ID3\x03 tags appended by a tagger" << ok;
    {
        // 8-bit samples of odd length, the padding byte counted in the header but left out.
        QByteArray unpadded = wav(fmtBody(1, 1, 8000, 8), QByteArray(801, '\x80'));
        // The outer length still counts this byte, so the file is one byte shorter than its header
        // says and must pass all the same.
        unpadded.chop(1);
        QTest::newRow("last padding byte left out") << unpadded << ok;
    }

    QTest::newRow("empty file") << QByteArray("") << "it is not a WAV file";
    QTest::newRow("text") << QByteArray("[Sounds]\r\nEnabled=True\r\n") << "it is not a WAV file";
    QTest::newRow("a RIFF file of another kind")
        << riff(chunk("avih", QByteArray(56, '\0')), "AVI ") << "it is not a WAV file";
    // The explicit length is needed because the literal holds zero bytes, at which QByteArray
    // would otherwise stop.
    QTest::newRow("cut inside the header")
        << QByteArray("RIFF\x10\0\0\0WA", 10) << "it is not a WAV file";
    QTest::newRow("no format chunk")
        << riff(chunk("data", QByteArray(10, '\0'))) << "it has no format chunk";
    // This chunk is whole but its own length is only 10, unlike the row further down whose chunk
    // claims 16 bytes and has 6.
    QTest::newRow("format chunk cut short")
        << wav(fmtBody(1, 1, 8000, 16).left(10)) << "its format chunk is cut short";
    // Qt's decoder refuses all three, so they are refused here, where the coach is told at once.
    QTest::newRow("compressed (ADPCM)") << wav(fmtBody(2, 1, 8000, 4)) << notPcm;
    QTest::newRow("32-bit floating point") << wav(fmtBody(3, 1, 48000, 32)) << notPcm;
    // The extension adds 2 + 2 + 4 + 2 + 14 bytes to the usual 16, making 40. Its inner format is
    // 1, plain PCM, yet the outer 0xFFFE decides.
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
    // A frame here is 2 channels of 2 bytes, so 3 bytes hold no whole frame.
    QTest::newRow("less than one sample frame")
        << wav(fmtBody(1, 2, 8000, 16), QByteArray(3, '\0')) << "it holds no sound";

    // Files whose header or chunks claim bytes that were never written: Qt's loader waits for
    // them for good.
    const QString hint = QStringLiteral(" (the file is cut short, or was written to a pipe)");
    // The sound starts at byte 44: 12 for the RIFF header, 24 for the format chunk and 8 for the
    // sound chunk's header. The cuts below are counted from these sizes.
    const QByteArray whole = wav(fmtBody(1, 1, 8000, 16), QByteArray(800, '\1'));
    QTest::newRow("cut inside the sound")
        << whole.left(44 + 300)
        << "its sound chunk claims 800 bytes but the file holds only 300" + hint;
    QTest::newRow("sound chunk claims more, header true to the file")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + "data" + le32(100000) +
                QByteArray(50, '\0'))
        << "its sound chunk claims 100000 bytes but the file holds only 50" + hint;
    // Added to the offset 44 in 32 bits, this length would wrap to 43 and seem to fit. The outer
    // length is false too, but the message must name the sound chunk.
    QTest::newRow("written to a pipe: every length 0xFFFFFFFF")
        << "RIFF" + le32(0xFFFFFFFF) + "WAVE" + chunk("fmt ", fmtBody(1, 1, 8000, 16)) + "data" +
               le32(0xFFFFFFFF) + QByteArray(800, '\1')
        << "its sound chunk claims 4294967295 bytes but the file holds only 800" + hint;
    QTest::newRow("written to a pipe: the lengths a streaming writer guesses")
        << "RIFF" + le32(0x7FFFF024) + "WAVE" + chunk("fmt ", fmtBody(1, 1, 8000, 16)) + "data" +
               le32(0x7FFFF000) + QByteArray(800, '\1')
        << "its sound chunk claims 2147479552 bytes but the file holds only 800" + hint;
    QTest::newRow("cut inside the format chunk")
        << whole.left(12 + 8 + 6)
        << "its format chunk claims 16 bytes but the file holds only 6" + hint;
    // The cut also removes the format chunk, but the message must tell of the cut, not of the
    // missing format.
    QTest::newRow("cut inside a chunk before the format")
        << riff(chunk("LIST", QByteArray(1000, 'i')) + chunk("fmt ", fmtBody(1, 1, 8000, 16)) +
                chunk("data", QByteArray(100, '\0')))
               .left(12 + 8 + 30)
        << "its \"LIST\" chunk claims 1000 bytes but the file holds only 30" + hint;
    // Such a name can't be shown, so the message gives the chunk's offset: 12 + 24 = 36.
    QTest::newRow("a chunk whose name is not text, cut short")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) +
                chunk(QByteArray("\x01\x02\x03\x04", 4), QByteArray(64, 'x')))
               .left(36 + 8 + 10)
        << "its chunk at byte 36 claims 64 bytes but the file holds only 10" + hint;
    // No message names the cut chunk once the sound is complete; the outer length gives the fault
    // away: 4 + 24 + 808 + 208 + 8 = 1052.
    QTest::newRow("sound whole, cut inside a chunk after it")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("data", QByteArray(800, '\1')) +
                chunk("LIST", QByteArray(200, 'i')))
               .left(whole.size() + 8 + 20)
        << "its header claims 1052 bytes but the file holds only 872" + hint;
    // Only the four letters "data" remain after byte 46, too few for a chunk header, so no chunk
    // length can be quoted.
    QTest::newRow("cut between two chunks")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 16)) + chunk("LIST", "ab") +
                chunk("data", QByteArray(800, '\1')))
               .left(36 + 10 + 4)
        << "its header claims 854 bytes but the file holds only 50" + hint;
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
    // The copy handed to Qt is made by the same reading: refused for the same reason, or made.
    QString copyProblem;
    // An empty copy means refusal, so it must be empty exactly when a problem is expected.
    QCOMPARE(plainWav(path, &copyProblem).isEmpty(), !problem.isEmpty());
    QCOMPARE(copyProblem, problem);
}

void TestWavCheck::plainCopies_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QByteArray>("copy");
    const QByteArray fmt = fmtBody(1, 2, 22050, 16);
    QByteArray sound(4000, '\0');
    // A changing pattern, so that sound shifted or taken from the wrong offset doesn't compare
    // equal.
    for (int i = 0; i < sound.size(); ++i)
        sound[i] = char(i * 7);

    QTest::newRow("already plain: the same bytes") << wav(fmt, sound) << wav(fmt, sound);
    QTest::newRow("a large chunk between format and sound")
        << riff(chunk("fmt ", fmt) + chunk("JUNK", QByteArray(20000, 'j')) + chunk("data", sound))
        << wav(fmt, sound);
    QTest::newRow("chunks around, sound first")
        << riff(chunk("LIST", "abc") + chunk("data", sound) + chunk("fmt ", fmt) +
                chunk("cue ", QByteArray(28, 'c')))
        << wav(fmt, sound);
    // The two extra bytes are dropped: the copy's format chunk always has 16.
    QTest::newRow("format chunk of 18 bytes")
        << riff(chunk("fmt ", fmt + le16(0)) + chunk("data", sound)) << wav(fmt, sound);
    // 4003 bytes at 4 a frame make 1000 whole frames, with 3 bytes left over.
    QTest::newRow("a frame cut at the end of the sound is left out")
        << wav(fmt, sound + "xyz") << wav(fmt, sound);
    QTest::newRow("odd 8-bit sound gets its padding byte")
        << riff(chunk("fmt ", fmtBody(1, 1, 8000, 8)) + "data" + le32(3) + "abc")
        << wav(fmtBody(1, 1, 8000, 8), "abc");
    // The copy's format is the file's, its byte rate and frame size worked out again.
    QByteArray wrongRates = fmtBody(1, 2, 22050, 16);
    // Offset 8 follows format, channels and rate; the six bytes replaced are the byte rate and the
    // frame size. The copy must have 88200 and 4 again.
    wrongRates.replace(8, 6, le32(12345) + le16(3));
    QTest::newRow("byte rate and frame size as the format gives them")
        << riff(chunk("fmt ", wrongRates) + chunk("data", sound)) << wav(fmt, sound);
}

void TestWavCheck::plainCopies()
{
    QFETCH(QByteArray, content);
    QFETCH(QByteArray, copy);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("cue.wav"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QString problem;
    QCOMPARE(plainWav(path, &problem), copy);
    QCOMPARE(problem, QString());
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
    // The limit itself is still allowed, so one byte more is the smallest size refused.
    QVERIFY(f.resize(MaxCueFileBytes + 1));
    f.close();
    QCOMPARE(wavProblem(path), QStringLiteral("it is larger than 16 MiB"));
    // Takes off that one byte. The zeros after the short RIFF form don't matter, so the file is
    // accepted.
    QVERIFY(f.resize(MaxCueFileBytes));
    QCOMPARE(wavProblem(path), QString());
}

// The class is declared in a source file, so the code moc makes for it has to be included here,
// after the declaration.
QTEST_MAIN(TestWavCheck)
#include "tst_wavcheck.moc"
