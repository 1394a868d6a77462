/*
 * Checks reading and saving of the dialog's ini sections against real files in temporary folders.
 * The table-driven test writes a row's input, reads it into a list of sections, copies the list,
 * changes one switch or value in the copy and hands both lists to the writer, which works from
 * their difference. The result is compared byte for byte and then read again. Two further tests
 * cover how odd or missing entries are read, and a save that is refused. The order of the sections
 * in the list matters, since some checks use an index.
 */
#include "dialogs/CoachingValues.h"
#include "ini/IniProfile.h"
#include "support/Files.h"

#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace
{
// The section of the name given among the values; their end when there is none.
template <typename Values> auto sectionNamed(Values& values, const QString& name)
{
    // The match is exact, letter case included. Values may be deduced as const, so the same helper
    // serves the list to be changed and the one read back.
    return std::find_if(values.begin(), values.end(),
                        [&](const CoachingSection& c) { return c.section == name; });
}
} // namespace

// The sections the "Coaching ..." dialog writes: a hand-edited file in, the dialog's values
// changed, the file out. Only what changed is written; every other byte stays.
class TestCoachingValues : public QObject
{
    Q_OBJECT
private slots:
    void written_data();
    void written();
    void readAsWritten();
    void failedSaveKeepsTheFile();
};

void TestCoachingValues::written_data()
{
    QTest::addColumn<QByteArray>("in");
    QTest::addColumn<QString>("section");
    // So "off" under the key Rows is an ordinary value, while "off" with an empty key turns the
    // whole section off.
    QTest::addColumn<QString>("key"); // empty: the section's switch, value "on" or "off"
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("out");

    // Ends with a line end, so the text a row appends starts on a line of its own.
    const QByteArray options = "[Options]\r\n; the coach's own note\r\nListColor=True\r\n";
    QTest::newRow("value in place, comments and unknown keys kept")
        << options + "[Sounds]\r\nEnabled=True\r\n; loud enough\r\nVolume=80\r\nMystery=1\r\n"
        << "Sounds"
        << "Volume"
        << "60"
        << options + "[Sounds]\r\nEnabled=True\r\n; loud enough\r\nVolume=60\r\nMystery=1\r\n";
    QTest::newRow("new key at the end of its section, before the next one")
        << QByteArray("[Hotkeys]\r\nRow1=F1\r\n[Log]\r\nEnabled=False\r\n") << "Hotkeys"
        << "Item.RA"
        << "Ctrl+Alt+1"
        << QByteArray("[Hotkeys]\r\nRow1=F1\r\nItem.RA=Ctrl+Alt+1\r\n[Log]\r\nEnabled=False\r\n");
    // Here the switch is a key, so turning the section on has to write Enabled=True as well as the
    // header.
    QTest::newRow("missing section made at the end")
        << options << "Sounds" << QString() << "on" << options + "[Sounds]\r\nEnabled=True\r\n";
    // Enabled=1 has to be read as on, or turning it off would be no change and nothing would be
    // written. The blank after the 1 goes with the old value.
    QTest::newRow("switch key turned off, the section's values kept")
        << QByteArray("[Log]\r\nEnabled=1 \r\n") << "Log" << QString() << "off"
        << QByteArray("[Log]\r\nEnabled=False\r\n");
    // This section has no Enabled key: its state is in the header's name, with ".Off" added while
    // it is off.
    QTest::newRow("hotkeys off: header renamed, its comment and keys kept")
        << QByteArray("[Hotkeys] ; by hand\r\nRow1=F1\r\nMatchClock=F9\r\n") << "Hotkeys"
        << QString() << "off"
        << QByteArray("[Hotkeys.Off] ; by hand\r\nRow1=F1\r\nMatchClock=F9\r\n");
    QTest::newRow("hotkeys on again: the same keys back")
        << QByteArray("[hotkeys.off]\r\nRow1=F1\r\n") << "Hotkeys" << QString() << "on"
        << QByteArray("[Hotkeys]\r\nRow1=F1\r\n");
    // The last line of the input has no line end, so one must be added first, or the new header
    // would run on behind "False".
    QTest::newRow("hotkeys on with no keys yet: the header alone")
        << QByteArray("[Log]\r\nEnabled=False") << "Hotkeys" << QString() << "on"
        << QByteArray("[Log]\r\nEnabled=False\r\n[Hotkeys]\r\n");
    QTest::newRow("a key set while off goes into the off section")
        << QByteArray("[ServerLog.Off]\r\nFile=games.log\r\n") << "ServerLog"
        << "Rows"
        << "off" << QByteArray("[ServerLog.Off]\r\nFile=games.log\r\nRows=off\r\n");
    QTest::newRow("key of another letter case replaced, its spelling kept")
        << QByteArray("[Hotkeys]\r\nmatchclock=F9\r\n") << "Hotkeys"
        << "MatchClock"
        << "F10" << QByteArray("[Hotkeys]\r\nmatchclock=F10\r\n");
    QTest::newRow("name written twice: the first one, which is read, changes")
        << QByteArray("[Hotkeys]\r\nUndo=F1\r\nUndo=F2\r\n") << "Hotkeys"
        << "Undo"
        << "F3" << QByteArray("[Hotkeys]\r\nUndo=F3\r\nUndo=F2\r\n");
    QTest::newRow("a file of LF line ends gets LF")
        << QByteArray("[Sounds]\nEnabled=True\n") << "Sounds"
        << "BackWav"
        << "b.wav" << QByteArray("[Sounds]\nEnabled=True\nBackWav=b.wav\n");
    QTest::newRow("non-Latin path written as UTF-8")
        << QByteArray("[Sounds]\r\n") << "Sounds"
        << "BackWav" << QString::fromUtf8("/home/Jos\xC3\xA9/\xE2\x9C\x93.wav")
        << QByteArray("[Sounds]\r\nBackWav=/home/Jos\xC3\xA9/\xE2\x9C\x93.wav\r\n");
    // The key stays with nothing after the equals sign; its line is not removed.
    QTest::newRow("emptied key kept as an empty entry")
        << QByteArray("[Hotkeys]\r\nRow2=F2\r\n") << "Hotkeys"
        << "Row2" << QString() << QByteArray("[Hotkeys]\r\nRow2=\r\n");
    // The value is read without the blanks around it, so setting "games.log" equals what was read.
    // Rewriting the line anyway would lose those blanks.
    QTest::newRow("unchanged value: not a byte changes")
        << QByteArray("[ServerLog]\r\nFile =  games.log \r\n") << "ServerLog"
        << "File"
        << "games.log" << QByteArray("[ServerLog]\r\nFile =  games.log \r\n");
    QTest::newRow("byte order mark and last line without its end kept")
        << QByteArray("\xEF\xBB\xBF[Log]\r\nEnabled=False") << "Log" << QString() << "on"
        << QByteArray("\xEF\xBB\xBF[Log]\r\nEnabled=True");
}

// Runs once for each row of written_data(), with a new folder each time, so no row sees another's
// file.
void TestCoachingValues::written()
{
    QFETCH(QByteArray, in);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, out);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
    QVERIFY(writeFileBytes(path, in));
    const CoachingValues before = readCoachingValues(platform::ProfileFile(path));
    // The copy must be taken before the change: the untouched list tells the writer what the file
    // held.
    CoachingValues after = before;
    const auto s = sectionNamed(after, section);
    QVERIFY(s != after.end());
    if (key.isEmpty())
        s->on = value == QLatin1String("on");
    else
        s->setValue(key, value);
    // An empty string means the save succeeded; otherwise it holds the reason.
    QCOMPARE(writeCoachingValues(path, before, after), QString());
    QCOMPARE(fileBytes(path), out);
    // Read back, the file gives what the dialog wrote.
    const CoachingValues read = readCoachingValues(platform::ProfileFile(path));
    const auto r = sectionNamed(read, section);
    if (key.isEmpty())
        QCOMPARE(r->on, value == QLatin1String("on"));
    else
        QCOMPARE(r->value(key), value);
}

// Values come back as text without a check of their meaning: "loud" and "sometimes" are kept, and
// only the blanks around a value go.
void TestCoachingValues::readAsWritten()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
    QVERIFY(writeFileBytes(path, "[Hotkeys.Off]\r\nRow1= ctrl+alt+1 \r\nItem.RA=Nothing\r\n"
                                 "[Sounds]\r\nenabled=2\r\nVolume=loud\r\n"
                                 "[ServerLog]\r\nRows=sometimes\r\n"));
    const CoachingValues v = readCoachingValues(platform::ProfileFile(path));
    // The file has three sections, yet the list has five: those absent from the file are listed
    // too, and are off.
    QCOMPARE(v.size(), 5);
    QCOMPARE(v[4].section, QStringLiteral("TeamView"));
    QVERIFY(!v[4].on);
    QCOMPARE(v[0].section, QStringLiteral("Hotkeys"));
    QVERIFY(!v[0].on);
    QCOMPARE(v[0].value(QStringLiteral("Row1")), QStringLiteral("ctrl+alt+1"));
    QCOMPARE(v[0].value(QStringLiteral("Item.RA")), QStringLiteral("Nothing"));
    // The key is written "enabled" with the value 2, and still counts as on.
    QVERIFY(v[1].on);
    QCOMPARE(v[1].value(QStringLiteral("Volume")), QStringLiteral("loud"));
    QVERIFY(!v[2].on);
    // There is no Enabled key here; the plain header, without ".Off", is enough to be on.
    QVERIFY(v[3].on);
    QCOMPARE(v[3].value(QStringLiteral("Rows")), QStringLiteral("sometimes"));
    // A key that is not in the file reads as an empty string.
    QCOMPARE(v[3].value(QStringLiteral("File")), QString());
}

void TestCoachingValues::failedSaveKeepsTheFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
    const QByteArray in = "[Sounds]\r\nEnabled=False\r\n";
    QVERIFY(writeFileBytes(path, in));
    const CoachingValues before = readCoachingValues(platform::ProfileFile(path));
    CoachingValues after = before;
    // A value with a line break cannot stand on one ini line, so the writer has to refuse it.
    after[1].setValue(QStringLiteral("BackWav"), QStringLiteral("two\nlines.wav"));
    // This change could be written by itself. The file must still say Enabled=False afterwards,
    // which shows that one bad value stops the whole save.
    after[1].on = true;
    QVERIFY(!writeCoachingValues(path, before, after).isEmpty());
    QCOMPARE(fileBytes(path), in);
    // A folder in the file's place: nothing is written, and the reason is given.
    const QString folder = dir.filePath(QStringLiteral("folder.ini"));
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(!writeCoachingValues(folder, before, after).isEmpty());
}

// The class with Q_OBJECT is defined in this source file, so its moc code has to be included here,
// after the class.
QTEST_MAIN(TestCoachingValues)
#include "tst_coachingvalues.moc"
