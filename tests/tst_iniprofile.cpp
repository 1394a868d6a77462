/*
 * Checks how INI settings files are read and rewritten, using real files in a temporary folder and
 * comparing the bytes left on disk. Two layers are exercised: functions that take a path
 * (readProfileString, writeProfileString, ProfileFile, saveFileAtomically), and ReadIniKey and
 * WriteIniKey, which find the file from the program folder and base name. init() points those two
 * settings at a fresh folder, so both layers reach the same file, and cleanup() takes them back.
 * Data functions supply rows of file content and expected result. The later tests provoke refusals
 * with permissions, a file size limit, links and a named pipe, and rest on POSIX calls.
 */
#include "ini/IniProfile.h"
#include "platform/ProgramInfo.h"
#include "settings/modIniFiles.h"
#include "support/FileSizeLimit.h"
#include "support/PipeWatchdog.h"
#include "support/UnprivilegedScope.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using platform::readProfileString;
using platform::writeProfileString;

namespace
{
// Byte texts with NULs inside keep their full length.
template <std::size_t N> QByteArray bytes(const char (&text)[N])
{
    // N counts the NUL that ends the literal, so one is taken off: bytes("z=\0") has N = 4 and
    // gives 3 bytes. Passing the length is what keeps the inner NUL, because QByteArray built from
    // a bare char pointer stops at the first one.
    return QByteArray(text, N - 1);
}
} // namespace

// Qt Test runs the private slots as tests and calls init() and cleanup() around each data row, so
// no row sees a file left by another. A slot ending in _data supplies the rows for the slot of the
// same name without that ending; rename them together or the rows are lost.
class TestIniProfile : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readKey_data();
    void readKey();
    void readingMissingFileCreatesNothing();
    void additionsTextIsUtf8WhereValid_data();
    void additionsTextIsUtf8WhereValid();
    void sectionEntriesInFileOrder_data();
    void sectionEntriesInFileOrder();
    void writeKey_data();
    void writeKey();
    void refusedWrite_data();
    void refusedWrite();
    void writeOnReadOnlyStorage_data();
    void writeOnReadOnlyStorage();
    void fullDiskKeepsTheOldFile_data();
    void fullDiskKeepsTheOldFile();
    void linkedSettingsFileIsWrittenThroughTheLink_data();
    void linkedSettingsFileIsWrittenThroughTheLink();
    void oversizedFileIsLeftAlone();
    void pipeSwappedInIsNeverWaitedFor();
    void oddContent_data();
    void oddContent();

    void iniFileName_data();
    void iniFileName();
    void writeIniKeyTrimsCallersValue_data();
    void writeIniKeyTrimsCallersValue();
    void firstWriteCreatesSettingsFile();

private:
    // Usable between init() and cleanup(), while m_dir holds a folder. The default name is the one
    // WriteIniKey arrives at for the base name that init() sets, and that is why a file stored
    // here is the file it changes.
    QString path(const QString& name = QStringLiteral("Tavik.ini")) const
    {
        return m_dir->filePath(name);
    }
    void store(const QByteArray& bytes, const QString& name = QStringLiteral("Tavik.ini"));
    QByteArray stored(const QString& name = QStringLiteral("Tavik.ini")) const;

    // Owns the folder on disk: resetting the pointer deletes the folder with its content.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The folder has to exist before the overrides, since its path is what the first of them passes
// on. From then on ReadIniKey and WriteIniKey work inside this folder instead of beside the test
// executable.
void TestIniProfile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    platform::overrideProgramFolder(m_dir->path());
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
}

void TestIniProfile::cleanup()
{
    // A test that took the write permission away gives it back, so the folder can be removed.
    QFile::setPermissions(m_dir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Comes after the permission call, which still needs the path held by m_dir.
    m_dir.reset();
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
}

// Replaces the file's whole content, as opening with WriteOnly truncates it. There is no explicit
// close: the QFile is destroyed on return, which flushes the bytes before the test reads them. A
// failing check in here returns from store() alone, so the calling test is marked as failed but
// runs on.
void TestIniProfile::store(const QByteArray& bytes, const QString& name)
{
    QFile file(path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives an empty array both for an empty file and for one that cannot be opened. A test that has
// to tell the two apart needs a check of its own, as readingMissingFileCreatesNothing() has with
// QFile::exists().
QByteArray TestIniProfile::stored(const QString& name) const
{
    QFile file(path(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// An empty expected text stands for a missing section, a missing key and a key without a value
// alike. QCOMPARE treats a null QString and an empty one as equal, so these rows do not tell such
// cases apart.
void TestIniProfile::readKey_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    const QByteArray options = "[Options]\r\nListColor=True\r\nLastSeconds=5\r\n";
    QTest::newRow("exact names") << options << "Options"
                                 << "LastSeconds"
                                 << "5";
    QTest::newRow("section in other letter case")
        << QByteArray("[OPTIONS]\r\nListColor=True\r\n") << "options"
        << "ListColor"
        << "True";
    // The counter is written as "timeditems" and read as "TimedItems": one key.
    QTest::newRow("key in capitals found by TimedItems")
        << QByteArray("[Stats]\r\nTIMEDITEMS=10\r\n") << "Stats"
        << "TimedItems"
        << "10";
    // The section name loses its blanks inside the brackets as well as outside: "  [ Stats ]  " is
    // Stats. On the next line " \t TimedItems \t" becomes the key and "  7  " the value 7, so
    // blanks and tabs both count.
    QTest::newRow("blanks around names, equals sign and value")
        << QByteArray("  [ Stats ]  \r\n \t TimedItems \t=  7  \r\n") << "Stats"
        << "TimedItems"
        << "7";
    QTest::newRow("blanks around the asked names") << options << " Options "
                                                   << " ListColor "
                                                   << "True";
    QTest::newRow("missing section") << options << "Colors"
                                     << "ListColor"
                                     << "";
    QTest::newRow("missing key") << options << "Options"
                                 << "LastFlash"
                                 << "";
    QTest::newRow("nothing after equals sign")
        << QByteArray("[Options]\r\nMatchDuration=\r\n") << "Options"
        << "MatchDuration"
        << "";
    QTest::newRow("only blanks after equals sign")
        << QByteArray("[Options]\r\nMatchDuration=   \r\n") << "Options"
        << "MatchDuration"
        << "";
    QTest::newRow("key of another section is not found")
        << QByteArray("[Form]\r\nListColor=True\r\n[Options]\r\nLastSeconds=5\r\n") << "Options"
        << "ListColor"
        << "";
    QTest::newRow("key before every section belongs to none")
        << QByteArray("ListColor=True\r\n[Options]\r\n") << "Options"
        << "ListColor"
        << "";
    QTest::newRow("first of two equal keys wins")
        << QByteArray("[Options]\r\nLastSeconds=5\r\nlastseconds=9\r\n") << "Options"
        << "LastSeconds"
        << "5";
    // The search must go on past [Form] into the second [Options] block. Stopping at the end of
    // the first block would find ListColor there but no LastFlash, and give an empty text instead
    // of 12.
    QTest::newRow("section written twice reads as one")
        << QByteArray("[Options]\r\nListColor=True\r\n[Form]\r\nPosX=0\r\n[Options]\r\n"
                      "LastFlash=12\r\n")
        << "Options"
        << "LastFlash"
        << "12";
    QTest::newRow("comment line is not a key")
        << QByteArray("[Options]\r\n; ListColor=True\r\n") << "Options"
        << "ListColor"
        << "";
    QTest::newRow("equals sign inside the value stays")
        << QByteArray("[About]\r\nUrl=http://example.org/?a=b\r\n") << "About"
        << "Url"
        << "http://example.org/?a=b";
    QTest::newRow("LF line ends") << QByteArray("[Options]\nListColor=True\nLastSeconds=5\n")
                                  << "Options"
                                  << "LastSeconds"
                                  << "5";
    QTest::newRow("last line without line end")
        << QByteArray("[Options]\r\nLastSeconds=5") << "Options"
        << "LastSeconds"
        << "5";
    QTest::newRow("8-bit character read as Latin-1")
        << QByteArray("[Options]\r\nMapName=caf\xe9\r\n") << "Options"
        << "MapName" << QStringLiteral("caf\u00e9");
    // "[Colors" is no section header without its "]", so the section before it stays open and
    // ListColor still belongs to Options. It has no equals sign either, so it is not a key.
    QTest::newRow("bracket without its closing bracket opens no section")
        << QByteArray("[Options]\r\n[Colors\r\nListColor=True\r\n") << "Options"
        << "ListColor"
        << "True";
    QTest::newRow("text after the closing bracket ignored")
        << QByteArray("[Options] ; display\r\nListColor=True\r\n") << "Options"
        << "ListColor"
        << "True";

    // Saved by an editor that marks its files as UTF-8.
    QTest::newRow("byte-order mark before the first section")
        << QByteArray("\xEF\xBB\xBF[Form]\r\nOnTop=True\r\n") << "Form"
        << "OnTop"
        << "True";
    QTest::newRow("byte-order mark before a first key outside every section")
        << QByteArray("\xEF\xBB\xBFOnTop=True\r\n[Form]\r\n") << "Form"
        << "OnTop"
        << "";
    // The mark is skipped at the very start of a file and nowhere else. Here its three bytes stand
    // before "[Options]", so that line does not begin with a bracket, opens nothing, and ListColor
    // stays a key of Form.
    QTest::newRow("byte-order mark bytes after the start are text")
        << QByteArray("[Form]\r\n\xEF\xBB\xBF[Options]\r\nListColor=True\r\n") << "Form"
        << "ListColor"
        << "True";

    // This row and the next pin both sides of the limit: 300 characters come back as the first
    // 254, and exactly 254 come back whole. A cut that is off by one fails one of the two.
    const QByteArray longValue(300, 'x');
    QTest::newRow("value of 300 characters cut to 254")
        << QByteArray("[Options]\r\nMatchDuration=" + longValue + "\r\n") << "Options"
        << "MatchDuration" << QString(254, u'x');
    QTest::newRow("value of exactly 254 characters kept whole")
        << QByteArray("[Options]\r\nMatchDuration=" + QByteArray(254, 'y') + "\r\n") << "Options"
        << "MatchDuration" << QString(254, u'y');
}

// The same bytes are read through the path and through the program's own file name, and both must
// give the same answer. The last comparison would catch a reader that tidies line ends, blanks or
// the byte-order mark.
void TestIniProfile::readKey()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);

    store(content);
    QCOMPARE(readProfileString(path(), section, key), expected);
    QCOMPARE(ReadIniKey(section, key), expected);
    // Reading never touches the file.
    QCOMPARE(stored(), content);
}

// Each row gives the same bytes two expected readings: textValue() decodes UTF-8 where it can,
// value() takes one character per byte. In the last row 600 bytes are 300 characters of UTF-8, cut
// to 254; read byte by byte they are 600 characters, also cut to 254, which is 127 pairs. The
// replace() call builds those pairs, turning each of 127 characters into two.
void TestIniProfile::additionsTextIsUtf8WhereValid_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QString>("asText"); // the additions' reading
    QTest::addColumn<QString>("as8Bit"); // the described sections' reading

    const QString jose = QStringLiteral("/home/Jos\u00e9/cue.wav");
    QTest::newRow("plain ASCII reads the same both ways")
        << QByteArray("cues/tick.wav") << QStringLiteral("cues/tick.wav")
        << QStringLiteral("cues/tick.wav");
    QTest::newRow("UTF-8 from any editor") << QByteArray("/home/Jos\xc3\xa9/cue.wav") << jose
                                           << QStringLiteral("/home/Jos\u00c3\u00a9/cue.wav");
    QTest::newRow("8-bit text that is not UTF-8 stays 8-bit")
        << QByteArray("/home/Jos\xe9/cue.wav") << jose << jose;
    // The first two bytes alone would be a valid é, but the 0xFF after them is not UTF-8. The
    // decision is made for the value as a whole, so the result is three 8-bit characters and not
    // an é followed by something else.
    QTest::newRow("one invalid sequence makes the whole value 8-bit")
        << QByteArray("\xc3\xa9\xff") << QStringLiteral("\u00c3\u00a9\u00ff")
        << QStringLiteral("\u00c3\u00a9\u00ff");
    // 254 characters of two bytes each: the cut is of characters, never of bytes.
    QTest::newRow("a long UTF-8 value is cut to 254 characters")
        << QByteArray("\xc3\xa9").repeated(300) << QString(254, QChar(0xe9))
        << QString(127, QChar(0xc3)).replace(QChar(0xc3), QStringLiteral("\u00c3\u00a9"));
}

void TestIniProfile::additionsTextIsUtf8WhereValid()
{
    QFETCH(QByteArray, value);
    QFETCH(QString, asText);
    QFETCH(QString, as8Bit);

    // The blanks around the value are part of the test: both readings must come back without them.
    // The final comparison checks that a key that is not there gives an empty text.
    store("[Sounds]\r\nBackWav= " + value + " \r\n");
    const platform::ProfileFile file(path());
    QCOMPARE(file.textValue(QStringLiteral("Sounds"), QStringLiteral("BackWav")), asText);
    QCOMPARE(file.value(QStringLiteral("Sounds"), QStringLiteral("BackWav")), as8Bit);
    QCOMPARE(file.textValue(QStringLiteral("Sounds"), QStringLiteral("Missing")), QString());
}

// Rows list entries as "name=value" in the order of the lines. This differs from reading by name,
// where the first of two equal keys hides the second: here repeated names, repeated lines and
// repeated blocks of the section must all show up.
void TestIniProfile::sectionEntriesInFileOrder_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QStringList>("entries"); // name=value of section "Hotkeys"

    QTest::newRow("in the order of the file")
        << QByteArray("[Hotkeys]\r\nRow2=F2\r\nMatchClock=F9\r\nRow1=F1\r\n")
        << QStringList{"Row2=F2", "MatchClock=F9", "Row1=F1"};
    // Unlike a key read by name, the second entry must not vanish here.
    QTest::newRow("a name written twice in other letter cases is listed twice")
        << QByteArray("[Hotkeys]\r\nRow1=Ctrl+Alt+1\r\nrow1=Ctrl+Alt+2\r\nROW1=\r\n")
        << QStringList{"Row1=Ctrl+Alt+1", "row1=Ctrl+Alt+2", "ROW1="};
    QTest::newRow("the same line twice is listed twice")
        << QByteArray("[Hotkeys]\r\nRow1=F1\r\nRow1=F1\r\n") << QStringList{"Row1=F1", "Row1=F1"};
    QTest::newRow("a section written twice is one, in file order")
        << QByteArray("[Hotkeys]\r\nRow1=F1\r\n[Sounds]\r\nVolume=5\r\n[hotkeys]\r\nRow1=F3\r\n")
        << QStringList{"Row1=F1", "Row1=F3"};
    // Of these lines two survive. Row9 stands before any section, Row8 belongs to Sounds, Row7 is
    // a comment, one line has no equals sign, and "=F6" has no name. MatchClock stays although its
    // value is empty, so an empty value is an entry and an empty name is not.
    QTest::newRow("blanks, comments, LF line ends and other sections left out")
        << QByteArray("Row9=F9\n[Sounds]\nRow8=F8\n[ Hotkeys ]\n; Row7=F7\n\n  Row2 \t=  F2  \n"
                      "no equals sign\n=F6\nMatchClock=\n")
        << QStringList{"Row2=F2", "MatchClock="};
    QTest::newRow("the last line without its line end")
        << QByteArray("[Hotkeys]\r\nRow1=F1") << QStringList{"Row1=F1"};
    QTest::newRow("no such section") << QByteArray("[Sounds]\r\nRow1=F1\r\n") << QStringList{};
    // Names and values as textValue() reads a value: each UTF-8 where valid, 8-bit otherwise.
    QTest::newRow("UTF-8 where valid, each entry on its own")
        << QByteArray("[Hotkeys]\r\nJos\xc3\xa9=\xc3\xa9\r\nRow1=caf\xe9\r\n")
        << QStringList{QStringLiteral("Jos\u00e9=\u00e9"), QStringLiteral("Row1=caf\u00e9")};
    QTest::newRow("a long value cut to 254 characters")
        << QByteArray("[Hotkeys]\r\nRow1=" + QByteArray("\xc3\xa9").repeated(300) + "\r\n")
        << QStringList{QStringLiteral("Row1=") + QString(254, QChar(0xe9))};
}

void TestIniProfile::sectionEntriesInFileOrder()
{
    QFETCH(QByteArray, content);
    QFETCH(QStringList, entries);

    store(content);
    const platform::ProfileFile file(path());
    QStringList found;
    // The section is asked for with blanks and in capitals, so every row also checks that the name
    // is trimmed and compared without regard to case. The plus signs bind before the stream
    // operator, so each entry is added as one string.
    for (const auto& [name, value] : file.entries(QStringLiteral(" HOTKEYS ")))
        found << name + u'=' + value;
    QCOMPARE(found, entries);
}

// Looking for Tavik.ini alone would miss a lock or temporary file under another name, so the
// folder as a whole must still be empty after the read.
void TestIniProfile::readingMissingFileCreatesNothing()
{
    QCOMPARE(ReadIniKey(QStringLiteral("Options"), QStringLiteral("ListColor")), QString());
    QVERIFY(!QFile::exists(path()));
    QVERIFY(QDir(m_dir->path()).isEmpty());
}

// Rows give the complete file before and after, because the rule under test is that bytes outside
// the written line stay as they were. The fileExists column separates a missing file from an empty
// one; both end up with CR LF, while a file that already uses LF gets LF.
void TestIniProfile::writeKey_data()
{
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    QTest::newRow("missing file created with CR LF")
        << false << QByteArray() << "Stats"
        << "Launched"
        << "7" << QByteArray("[Stats]\r\nLaunched=7\r\n");
    QTest::newRow("empty file gets section and key")
        << true << QByteArray() << "Stats"
        << "Launched"
        << "7" << QByteArray("[Stats]\r\nLaunched=7\r\n");
    QTest::newRow("value replaced in place")
        << true << QByteArray("[Form]\r\nPosX=0\r\n[Stats]\r\nLaunched=6\r\nTimedItems=3\r\n")
        << "Stats"
        << "Launched"
        << "7" << QByteArray("[Form]\r\nPosX=0\r\n[Stats]\r\nLaunched=7\r\nTimedItems=3\r\n");
    // The key keeps its own spelling and what stands before its "="; everything after the "="
    // is the new value, so no blank stays around it.
    QTest::newRow("small-letter key replaces the capitalised one")
        << true << QByteArray("[Stats]\r\nTimedItems = 10  \r\n") << "Stats"
        << "timeditems"
        << "13" << QByteArray("[Stats]\r\nTimedItems =13\r\n");
    QTest::newRow("blanks around the old value go with it")
        << true << QByteArray("[Options]\r\nMatchDuration= 20:00 \r\nLastFlash=12\r\n") << "Options"
        << "MatchDuration"
        << "21:00" << QByteArray("[Options]\r\nMatchDuration=21:00\r\nLastFlash=12\r\n");
    QTest::newRow("blanks before the old value go with it")
        << true << QByteArray("[Colors]\r\nFormColor=  255\r\n") << "Colors"
        << "FormColor"
        << "16777215" << QByteArray("[Colors]\r\nFormColor=16777215\r\n");
    QTest::newRow("tabs around the old value go with it")
        << true << QByteArray("[Colors]\nFormColor=\t255\t\n") << "Colors"
        << "FormColor"
        << "0" << QByteArray("[Colors]\nFormColor=0\n");
    QTest::newRow("blanks only after the equals sign are replaced")
        << true << QByteArray("[Options]\r\nMatchDuration=   \r\n") << "Options"
        << "MatchDuration"
        << "20:00" << QByteArray("[Options]\r\nMatchDuration=20:00\r\n");
    QTest::newRow("byte-order mark kept on a rewrite in place")
        << true << QByteArray("\xEF\xBB\xBF[Form]\r\nPosX=0\r\n") << "Form"
        << "PosX"
        << "15" << QByteArray("\xEF\xBB\xBF[Form]\r\nPosX=15\r\n");
    // The first section is found behind the mark: no second one is added at the end.
    QTest::newRow("byte-order mark kept when a key is added to the first section")
        << true << QByteArray("\xEF\xBB\xBF[Form]\r\nPosX=0\r\n[Stats]\r\n") << "Form"
        << "OnTop"
        << "False" << QByteArray("\xEF\xBB\xBF[Form]\r\nPosX=0\r\nOnTop=False\r\n[Stats]\r\n");
    QTest::newRow("file of a byte-order mark only gets its section after it")
        << true << QByteArray("\xEF\xBB\xBF") << "Stats"
        << "Launched"
        << "1" << QByteArray("\xEF\xBB\xBF[Stats]\r\nLaunched=1\r\n");
    QTest::newRow("section matched regardless of case")
        << true << QByteArray("[stats]\r\nLaunched=1\r\n") << "Stats"
        << "TimedItems"
        << "0" << QByteArray("[stats]\r\nLaunched=1\r\nTimedItems=0\r\n");
    // The new key goes after PosY, the last key of Form, and not directly before [Stats]. That way
    // the blank line and the comment "; the stats" stay with the section they introduce.
    QTest::newRow("missing key added after the last key of its section")
        << true << QByteArray("[Form]\r\nPosX=0\r\nPosY=0\r\n\r\n; the stats\r\n[Stats]\r\n")
        << "Form"
        << "OnTop"
        << "True"
        << QByteArray("[Form]\r\nPosX=0\r\nPosY=0\r\nOnTop=True\r\n\r\n; the stats\r\n[Stats]\r\n");
    // Without a key to follow, the new line goes directly after the header, in front of the blank
    // line. Otherwise the blank line would end up between the section name and its first key.
    QTest::newRow("key of an empty section goes right under its name")
        << true << QByteArray("[Form]\r\n\r\n[Stats]\r\nLaunched=1\r\n") << "Form"
        << "PosX"
        << "0" << QByteArray("[Form]\r\nPosX=0\r\n\r\n[Stats]\r\nLaunched=1\r\n");
    QTest::newRow("missing section added at the end")
        << true << QByteArray("[Form]\r\nPosX=0\r\n") << "Stats"
        << "Launched"
        << "1" << QByteArray("[Form]\r\nPosX=0\r\n[Stats]\r\nLaunched=1\r\n");
    QTest::newRow("file without final line end gets one before the new line")
        << true << QByteArray("[Form]\r\nPosX=0") << "Form"
        << "PosY"
        << "0" << QByteArray("[Form]\r\nPosX=0\r\nPosY=0\r\n");
    // A second CR LF after it would leave the CR in PosX's value, which would then read "0\r".
    QTest::newRow("final line cut after its CR gets only the LF")
        << true << QByteArray("[Form]\r\nPosX=0\r") << "Form"
        << "PosY"
        << "0" << QByteArray("[Form]\r\nPosX=0\r\nPosY=0\r\n");
    QTest::newRow("LF file keeps LF") << true << QByteArray("[Form]\nPosX=0\n") << "Stats"
                                      << "Launched"
                                      << "1" << QByteArray("[Form]\nPosX=0\n[Stats]\nLaunched=1\n");
    // Hand-written content that the writer has no use for: a key outside any section, an unknown
    // section, a line without an equals sign. In the next row one line changes, from "  ListColor
    // = False" to "  ListColor =True": the indentation and the blank before the equals sign stay,
    // the blank after it goes.
    const QByteArray foreign = "; written by hand\r\nglobal=1\r\n\r\n[Custom]\r\nmine = kept \r\n"
                               "no equals sign here\r\n[Options]\r\n  ListColor = False\r\n"
                               "Unknown=x\r\n\r\n";
    QTest::newRow("comments, unknown lines and blank lines kept byte for byte")
        << true << foreign << "Options"
        << "ListColor"
        << "True"
        << QByteArray("; written by hand\r\nglobal=1\r\n\r\n[Custom]\r\nmine = kept \r\n"
                      "no equals sign here\r\n[Options]\r\n  ListColor =True\r\n"
                      "Unknown=x\r\n\r\n");
    // A replaced line keeps its own line end. PosX stays on CR LF while its neighbours stay on LF;
    // choosing one style for the whole file would change lines nobody asked to change.
    QTest::newRow("line ends mixed in one file stay as they are")
        << true << QByteArray("[Form]\nPosX=0\r\nPosY=0\n") << "Form"
        << "PosX"
        << "15" << QByteArray("[Form]\nPosX=15\r\nPosY=0\n");
    // The writer must pick the line the reader picks, which is the first. Had "posx=2" been
    // replaced instead, reading PosX back would still give 1 and writeKey() would fail on its last
    // comparison.
    QTest::newRow("of two equal keys the first is replaced")
        << true << QByteArray("[Form]\r\nPosX=1\r\nposx=2\r\n") << "Form"
        << "PosX"
        << "3" << QByteArray("[Form]\r\nPosX=3\r\nposx=2\r\n");
    // All blocks of the section have to be searched before a key counts as missing. Giving up
    // after the first block would add a second OnTop under PosX and leave the old one further
    // down.
    QTest::newRow("key found in the second block of a section")
        << true << QByteArray("[Form]\r\nPosX=1\r\n[Stats]\r\n[Form]\r\nOnTop=False\r\n") << "Form"
        << "OnTop"
        << "True" << QByteArray("[Form]\r\nPosX=1\r\n[Stats]\r\n[Form]\r\nOnTop=True\r\n");
    QTest::newRow("empty value written")
        << true << QByteArray("[Options]\r\nMatchDuration=20:00\r\n") << "Options"
        << "MatchDuration"
        << "" << QByteArray("[Options]\r\nMatchDuration=\r\n");
    QTest::newRow("8-bit character written as one Latin-1 byte")
        << false << QByteArray() << "Options"
        << "MapName" << QStringLiteral("caf\u00e9")
        << QByteArray("[Options]\r\nMapName=caf\xe9\r\n");
    QTest::newRow("bytes outside the line kept, NUL included")
        << true << bytes("[Form]\r\nPosX=0\r\nz=\0\xff\x01\r\n") << "Form"
        << "PosX"
        << "1" << bytes("[Form]\r\nPosX=1\r\nz=\0\xff\x01\r\n");
}

// With fileExists false nothing is stored, so the write itself has to create the file. Reading the
// value back afterwards checks that reader and writer agree about which line holds the key, beyond
// the bytes being as expected.
void TestIniProfile::writeKey()
{
    QFETCH(bool, fileExists);
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);

    if (fileExists)
        store(before);
    QVERIFY(writeProfileString(path(), section, key, value));
    QCOMPARE(stored(), after);
    QCOMPARE(readProfileString(path(), section, key), value);
}

void TestIniProfile::refusedWrite_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // Each of these would come back as something else, or break the lines around it.
    QTest::newRow("empty section") << ""
                                   << "PosX"
                                   << "0";
    // The key is a single blank. Names are trimmed when they are looked up, so it counts as empty,
    // and an entry without a name could not be found again.
    QTest::newRow("empty key") << "Form"
                               << " "
                               << "0";
    QTest::newRow("equals sign in key") << "Form"
                                        << "Pos=X"
                                        << "0";
    // Written out this would be the line "[PosX]=0". The reader ignores text after a closing
    // bracket, so it would open a section PosX and take the keys below it away from Form.
    QTest::newRow("key that reads as a section") << "Form"
                                                 << "[PosX]"
                                                 << "0";
    QTest::newRow("key that reads as a comment") << "Form"
                                                 << ";PosX"
                                                 << "0";
    QTest::newRow("closing bracket in section") << "Fo]rm"
                                                << "PosX"
                                                << "0";
    // Written as it stands, this value would end the PosX line and start a [Stats] section, moving
    // whatever follows in Form into Stats.
    QTest::newRow("line break in value") << "Form"
                                         << "PosX"
                                         << "0\r\n[Stats]";
    QTest::newRow("line break in key") << "Form"
                                       << "Pos\nX"
                                       << "0";
    // The euro sign U+20AC has no Latin-1 byte, and a value is written one byte per character.
    // Refusing the write keeps a replacement character from being stored in its place.
    QTest::newRow("character beyond Latin-1 in value")
        << "Options"
        << "MatchDuration" << QStringLiteral("20:00\u20ac");
}

// The file already has a Form section with PosX, so a write that is wrongly let through has
// somewhere to land and shows up in the bytes. A refusal must come with both the false result and
// an unchanged file.
void TestIniProfile::refusedWrite()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);

    const QByteArray before = "[Form]\r\nPosX=15\r\n";
    store(before);
    QVERIFY(!writeProfileString(path(), section, key, value));
    QCOMPARE(stored(), before);
}

void TestIniProfile::writeOnReadOnlyStorage_data()
{
    QTest::addColumn<bool>("lockFolder");
    QTest::newRow("read-only folder") << true;
    // Renaming over the file would succeed; a file marked read-only is still kept as it is.
    QTest::newRow("read-only file in a writable folder") << false;
}

void TestIniProfile::writeOnReadOnlyStorage()
{
    QFETCH(bool, lockFolder);

    const QByteArray before = "[Stats]\r\nLaunched=6\r\n";
    store(before);
    // The execute bit stays on because a folder without it cannot be entered: the file inside
    // could then not be read, and the comparisons after the refused write would fail for the wrong
    // reason.
    const auto readOnly = QFileDevice::ReadOwner | QFileDevice::ExeOwner;
    if (lockFolder)
        QVERIFY(QFile::setPermissions(m_dir->path(), readOnly));
    else
        QVERIFY(QFile::setPermissions(path(), QFileDevice::ReadOwner));
    // Permission bits do not hold root back, so a run as root would write happily and prove
    // nothing. The file is stored and locked before this point, as both need the owner's rights,
    // and the scope lasts until the test returns, before cleanup() unlocks the folder.
    const UnprivilegedScope asUser(m_dir->path());
    QVERIFY2(asUser.ok(), "cannot act as the user nobody in the test folder");

    QString value = QStringLiteral("7");
    QVERIFY(!WriteIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), value));
    QCOMPARE(stored(), before);
    QCOMPARE(ReadIniKey(QStringLiteral("Stats"), QStringLiteral("Launched")), QStringLiteral("6"));
    // No temporary file is left behind either.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Tavik.ini")});
}

// Three ways of writing times three sizes gives nine rows. In each the room is smaller than the
// file, 0 against 600 and 4096 or 8192 against 12000, so a new copy cannot be completed; the
// larger values let a write get part of the way before it fails.
void TestIniProfile::fullDiskKeepsTheOldFile_data()
{
    QTest::addColumn<int>("room"); // bytes a file can still take
    QTest::addColumn<int>("fileSize");
    QTest::addColumn<QString>("path"); // how the file is written

    for (const char* how : {"one key", "many keys", "whole file"}) {
        QTest::addRow("%s, no byte free, a 600-byte file", how) << 0 << 600 << how;
        QTest::addRow("%s, 4 KB free, a 12000-byte file", how) << 4096 << 12000 << how;
        QTest::addRow("%s, 8 KB free, a 12000-byte file", how) << 8192 << 12000 << how;
    }
}

void TestIniProfile::fullDiskKeepsTheOldFile()
{
    QFETCH(int, room);
    QFETCH(int, fileSize);
    // This local hides the method path(), which is why the file is reached through this->path()
    // further down.
    QFETCH(QString, path);

    // A settings file padded with a comment to the wanted size.
    QByteArray before = "[Form]\r\nPosX=0\r\n[Stats]\r\nLaunched=41\r\n;";
    // The text so far is 39 bytes long, ending in the semicolon that starts the comment. For a
    // 600-byte file, 600 - 39 - 2 = 559 filler bytes follow, and the final CR LF makes up the last
    // two.
    before.append(QByteArray(fileSize - before.size() - 2, 'x')).append("\r\n");
    QCOMPARE(before.size(), fileSize);
    store(before);

    // Starts as true so that the test fails unless the chosen way of writing really reports a
    // failure.
    bool written = true;
    QString error;
    {
        // Limiting the size of files stands in for a full disk. The limit ends with this block,
        // and it must, because the write at the end of the test expects to have room again.
        const FileSizeLimit full(static_cast<rlim_t>(room));
        QVERIFY(full.ok());
        if (path == QLatin1String("one key")) {
            QString value = QStringLiteral("42");
            written = WriteIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), value);
        } else if (path == QLatin1String("many keys")) {
            // Both setValue() calls have to succeed even with no byte free; the shortage may show
            // up no earlier than in save(). Neither change may reach the file, so a save that
            // stores PosX but not OnTop would be caught as well.
            platform::ProfileFile file(this->path());
            QVERIFY(file.setValue(QStringLiteral("Form"), QStringLiteral("PosX"),
                                  QStringLiteral("15")));
            QVERIFY(file.setValue(QStringLiteral("Form"), QStringLiteral("OnTop"),
                                  QStringLiteral("True")));
            written = file.save();
            error = file.errorString();
        } else {
            written = platform::saveFileAtomically(this->path(), QByteArray(fileSize, 'n'), &error);
        }
    }
    QVERIFY(!written);
    QCOMPARE(stored(), before);
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("Tavik.ini")});
    // WriteIniKey gives back no more than true or false, so in the "one key" rows the error text
    // stays empty and is not checked.
    if (path != QLatin1String("one key"))
        QVERIFY2(!error.isEmpty(), "the failure says why");

    // With room again the same write goes through.
    QString value = QStringLiteral("42");
    QVERIFY(WriteIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), value));
    QCOMPARE(ReadIniKey(QStringLiteral("Stats"), QStringLiteral("Launched")), value);
}

void TestIniProfile::linkedSettingsFileIsWrittenThroughTheLink_data()
{
    QTest::addColumn<bool>("diskFull");
    QTest::newRow("written through the link") << false;
    QTest::newRow("full disk leaves link and file alone") << true;
}

// The settings path is a symbolic link to mine/keep.ini. A save that renames its new file over the
// link would put a plain file in its place and leave keep.ini with the old count, so the link, its
// target and the target's bytes are each checked.
void TestIniProfile::linkedSettingsFileIsWrittenThroughTheLink()
{
    QFETCH(bool, diskFull);

    // Coaches keep their settings in a file of their own and link it beside the program.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("mine")));
    const QByteArray before = "[Stats]\r\nLaunched=6\r\n";
    store(before, QStringLiteral("mine/keep.ini"));
    QVERIFY(QFile::link(path(QStringLiteral("mine/keep.ini")), path()));

    QString value = QStringLiteral("7");
    bool written;
    {
        // Zero lets no file take a byte; RLIM_INFINITY means no limit, so one code path serves
        // both rows.
        const FileSizeLimit full(diskFull ? 0 : RLIM_INFINITY);
        QVERIFY(full.ok());
        written = WriteIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), value);
    }
    QCOMPARE(written, !diskFull);
    QVERIFY(QFileInfo(path()).isSymLink());
    QCOMPARE(QFileInfo(path()).symLinkTarget(), path(QStringLiteral("mine/keep.ini")));
    QCOMPARE(stored(QStringLiteral("mine/keep.ini")),
             diskFull ? before : QByteArray("[Stats]\r\nLaunched=7\r\n"));
    // Looks in the folder of the real file, where a temporary file from the save could have been
    // left lying beside keep.ini.
    QCOMPARE(QDir(m_dir->filePath(QStringLiteral("mine"))).entryList(QDir::Files),
             QStringList{QStringLiteral("keep.ini")});
}

void TestIniProfile::oversizedFileIsLeftAlone()
{
    // Far beyond any settings file: not read into memory, never rewritten.
    QByteArray big = "[Stats]\r\nLaunched=6\r\n";
    big.append(QByteArray(17 * 1024 * 1024, ';'));
    store(big);
    // Launched stands in the first few bytes, yet the answer is empty: a file this large is turned
    // down as a whole, not read up to some limit. The write must be refused for the same reason,
    // since rewriting from a partial read would lose the rest.
    QCOMPARE(readProfileString(path(), QStringLiteral("Stats"), QStringLiteral("Launched")),
             QString());
    QVERIFY(!writeProfileString(path(), QStringLiteral("Stats"), QStringLiteral("Launched"),
                                QStringLiteral("7")));
    QCOMPARE(QFileInfo(path()).size(), big.size());
}

// Two lasting files, a pipe and file.ini, take turns under the settings name through hard links.
// Since rename() replaces the name in one step, the path exists at every moment, and a reader
// meets either the pipe or the complete file. A pipe must be refused with one particular reason; a
// file must give the value 6.
void TestIniProfile::pipeSwappedInIsNeverWaitedFor()
{
    // The settings file becomes a pipe and a file again, as fast as the system allows, while it
    // is read again and again: a read that looks at the file and then opens it would now and
    // then open the pipe, and wait for a writer that never comes.
    store("[Stats]\r\nLaunched=6\r\n", QStringLiteral("file.ini"));
    const QByteArray pipe = QFile::encodeName(path(QStringLiteral("pipe")));
    QVERIFY(::mkfifo(pipe.constData(), 0600) == 0);
    const QByteArray file = QFile::encodeName(path(QStringLiteral("file.ini")));
    const QByteArray next = QFile::encodeName(path(QStringLiteral("next")));
    const QByteArray settings = QFile::encodeName(path());
    QVERIFY(::link(file.constData(), settings.constData()) == 0);

    std::atomic<bool> stop{false};
    // Each turn links the pipe or the file to the name "next" and renames that over the settings
    // file. The unlink() before it clears a leftover "next", because link() fails when the name is
    // taken. The names were encoded before the thread started, so it works on finished byte
    // strings.
    std::thread swapper([&] {
        bool toPipe = true;
        while (!stop) {
            ::unlink(next.constData());
            if (::link((toPipe ? pipe : file).constData(), next.constData()) == 0)
                ::rename(next.constData(), settings.constData());
            toPipe = !toPipe;
        }
    });
    int refused = 0;
    int read = 0;
    // Mismatches are noted here and checked after the loop. A failing check inside the loop would
    // return from the test while the other thread is still running.
    QString wrongReason;
    QString wrongValue;
    {
        // Its three seconds outlast the one-second loop, so reads that do not block finish well
        // before it matters. When released() is true, a read was stuck on the pipe, and the test
        // can report that instead of hanging.
        const PipeWatchdog watchdog(path(QStringLiteral("pipe")), std::chrono::seconds(3));
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < 1000) {
            const platform::ProfileFile settingsFile(path());
            if (!settingsFile.isReadable()) {
                ++refused;
                if (settingsFile.errorString() != QLatin1String("it is not a file"))
                    wrongReason = settingsFile.errorString();
            } else {
                ++read;
                const QString value =
                    settingsFile.value(QStringLiteral("Stats"), QStringLiteral("Launched"));
                if (value != QLatin1String("6"))
                    wrongValue = value;
            }
        }
        // The thread has to be stopped and joined before the next check, which may return:
        // destroying a std::thread that is still joinable ends the whole process. The watchdog is
        // asked inside the block because it is gone after it.
        stop = true;
        swapper.join();
        QVERIFY2(!watchdog.released(), "a read of the settings file waited for a writer");
    }
    QVERIFY2(wrongReason.isEmpty(), qPrintable(wrongReason));
    QVERIFY2(wrongValue.isNull(), qPrintable(wrongValue));
    // Both were seen, so the swap went on while the file was read.
    QVERIFY2(refused > 0 && read > 0,
             qPrintable(QStringLiteral("%1 refused, %2 read").arg(refused).arg(read)));
}

void TestIniProfile::oddContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");

    // The first key is "List", a NUL and "Color", which is not ListColor. A parser that drops the
    // NUL would take that line and answer x instead of True.
    QTest::newRow("NUL bytes in a key name")
        << bytes("[Options]\r\nList\0Color=x\r\nListColor=True\r\n") << "True";
    QTest::newRow("brackets only") << QByteArray("[[[]]]\r\n]]][[[\r\n[]\r\n") << "";
    QTest::newRow("equals signs only") << QByteArray("====\r\n=\r\n= =\r\n") << "";
    // A lone CR ends no line, so the content is one line starting with "[Options]". What follows
    // the bracket is ignored, ListColor with it, and the result is empty.
    QTest::newRow("CR only line ends make one line")
        << QByteArray("[Options]\rListColor=True\r") << "";
    QTest::newRow("very long line before the key")
        << QByteArray(QByteArray(2 * 1024 * 1024, 'x') + "\r\n[Options]\r\nListColor=True\r\n")
        << "True";
    QTest::newRow("very long section name")
        << QByteArray("[" + QByteArray(1024 * 1024, 'O') + "]\r\nListColor=True\r\n") << "";
    // 64 rounds of 256 values make 16384 bytes, with brackets, equals signs, NULs and line ends
    // among them. No ListColor in Options comes out of that.
    QByteArray everyByte;
    for (int round = 0; round < 64; ++round)
        for (int b = 0; b < 256; ++b)
            everyByte.append(char(b));
    QTest::newRow("every byte value, repeated") << everyByte << "";
}

void TestIniProfile::oddContent()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);

    store(content);
    const QString options = QStringLiteral("Options");
    const QString listColor = QStringLiteral("ListColor");
    QCOMPARE(readProfileString(path(), options, listColor), expected);

    // A write still works, and what was there before it stays in front of it.
    QVERIFY(writeProfileString(path(), options, listColor, QStringLiteral("False")));
    QCOMPARE(readProfileString(path(), options, listColor), QStringLiteral("False"));
    // Where the key was not found, the write adds it, and the old bytes must stand unchanged in
    // front. In the rows that expect True the value is replaced in place, so the old content no
    // longer matches and this check is left out.
    if (expected.isEmpty())
        QVERIFY(stored().startsWith(content));
}

// A row without a file name expects the base name plus ".ini", so a renamed executable gets its
// own settings. A name that is given is used as it is, apart from blanks around it: "night.set"
// gets no ".ini" added.
void TestIniProfile::iniFileName_data()
{
    QTest::addColumn<QString>("baseName");
    QTest::addColumn<QString>("iniFile");
    QTest::addColumn<QString>("fileOnDisk");

    QTest::newRow("settings file named after the executable") << "Tavik"
                                                              << ""
                                                              << "Tavik.ini";
    QTest::newRow("renamed executable uses its own name") << "board"
                                                          << ""
                                                          << "board.ini";
    QTest::newRow("option set by its bare name") << "Tavik"
                                                 << "night.set"
                                                 << "night.set";
    QTest::newRow("blanks around the name removed") << "Tavik"
                                                    << "  night.set  "
                                                    << "night.set";
}

void TestIniProfile::iniFileName()
{
    QFETCH(QString, baseName);
    QFETCH(QString, iniFile);
    QFETCH(QString, fileOnDisk);

    platform::overrideProgramBaseName(baseName);
    QString value = QStringLiteral("7");
    QVERIFY(WriteIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), value, iniFile));
    // Comparing the whole list of files shows that the right name was used and also that nothing
    // else was created, such as a Tavik.ini beside board.ini.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{fileOnDisk});
    QCOMPARE(stored(fileOnDisk), QByteArray("[Stats]\r\nLaunched=7\r\n"));
    QCOMPARE(ReadIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), iniFile),
             QStringLiteral("7"));
}

// The two columns are the caller's text before the call and what both the variable and the file
// must hold after it. Blanks and tabs go at the ends and stay inside: " 20 : 00 " becomes "20 :
// 00".
void TestIniProfile::writeIniKeyTrimsCallersValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("trimmed");

    QTest::newRow("blank before and after") << " 20:00 "
                                            << "20:00";
    QTest::newRow("blank before a number") << " 7"
                                           << "7";
    QTest::newRow("tabs and several blanks") << "\t  20:00\t "
                                             << "20:00";
    QTest::newRow("blanks inside kept") << " 20 : 00 "
                                        << "20 : 00";
    QTest::newRow("nothing to remove") << "20:00"
                                       << "20:00";
    QTest::newRow("blanks only") << "   "
                                 << "";
}

void TestIniProfile::writeIniKeyTrimsCallersValue()
{
    QFETCH(QString, value);
    QFETCH(QString, trimmed);

    // WriteIniKey changes the variable it is given, so the caller goes on with the value as it was
    // stored. The other tests pass a named QString instead of a literal for the same reason.
    QString variable = value;
    QVERIFY(WriteIniKey(QStringLiteral("Options"), QStringLiteral("MatchDuration"), variable));
    QCOMPARE(variable, trimmed);
    QCOMPARE(stored(), QByteArray("[Options]\r\nMatchDuration=" + trimmed.toLatin1() + "\r\n"));
}

void TestIniProfile::firstWriteCreatesSettingsFile()
{
    // Folder and name come from the program, not from the current directory.
    QVERIFY(QDir::setCurrent(QDir::tempPath()));
    // The current directory is now the parent area for temporary files, not the test's own folder,
    // so a file created relative to it would not be found by stored(). The blank before the 7 must
    // not reach the file, and the last read asks in other letter case.
    QString value = QStringLiteral(" 7");
    QVERIFY(WriteIniKey(QStringLiteral("Stats"), QStringLiteral("Launched"), value));
    QCOMPARE(stored(), QByteArray("[Stats]\r\nLaunched=7\r\n"));
    QCOMPARE(ReadIniKey(QStringLiteral("STATS"), QStringLiteral("launched")), QStringLiteral("7"));
}

// Runs the tests without a GUI application object, so no display is needed.
QTEST_GUILESS_MAIN(TestIniProfile)
#include "tst_iniprofile.moc"
