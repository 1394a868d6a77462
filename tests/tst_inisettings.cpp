/*
 * Checks how settings are read from and saved to an INI file, using real files in a temporary
 * folder that init() makes the program folder and cleanup() removes. A typical test stores
 * prepared bytes, starts from the variables of before(), calls one function and compares the
 * variables, the recorded message boxes or the bytes left on disk. Expected values are put
 * together from readableVars(), firstRunDefaults() and taking(), so a test names just the keys
 * that differ. Failing disks and odd files are real too: folder permissions, a file size limit, a
 * folder or a pipe where a file should be.
 */
#include "controls/WindowColor.h"
#include "core/modVars.h"
#include "platform/ProgramInfo.h"
#include "settings/IniSettings.h"
#include "settings/SettingsLock.h"
#include "settings/modIniFiles.h"
#include "support/FileSizeLimit.h"
#include "support/PipeWatchdog.h"
#include "support/ScriptedDialogs.h"
#include "support/UnprivilegedScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>
#include <sys/stat.h>
#include <utility>
#include <vector>

// Lets addColumn<Vars> and QFETCH carry a whole set of variables. The macro specialises a Qt
// template, so it has to stand at global scope, outside the unnamed namespace below.
Q_DECLARE_METATYPE(Vars)

using platform::MsgButtons;
using platform::MsgIcon;
using platform::ScriptedDialogs;

namespace
{

// One line of the INI text. Section and key are plain pointers to string literals, so an Entry
// owns neither; a key built at run time would have to outlive it.
struct Entry {
    const char* section;
    const char* key;
    QByteArray value;
};

// A complete, readable "Options" and "Colors", with values unlike those of before().
std::vector<Entry> readableEntries()
{
    // Entries of one section must stay together, because settingsWith() opens a new header
    // whenever the section changes. The order is also the one writeKeyOrderInFreshFile() expects.
    // The colours count up from 1001 to 1012, so a value that lands in the wrong variable shows
    // which key it came from.
    return {
        {"Options", "ListColor", "True"},        {"Options", "LastSeconds", "5"},
        {"Options", "LastFlash", "12"},          {"Options", "ActiveTimerBold", "True"},
        {"Options", "IdleTimerBold", "False"},   {"Options", "ActiveItemBold", "True"},
        {"Options", "IdleItemBold", "False"},    {"Options", "CategoryBold", "True"},
        {"Options", "MapName3D", "True"},        {"Options", "MatchTimerReverse", "True"},
        {"Options", "ShowItemsTimers", "False"}, {"Options", "MatchDuration", "20:00"},
        {"Colors", "FormColor", "1001"},         {"Colors", "ListColor1", "1002"},
        {"Colors", "ListColor2", "1003"},        {"Colors", "IdleTimerColor", "1004"},
        {"Colors", "ActiveTimerColor", "1005"},  {"Colors", "IdleItemColor", "1006"},
        {"Colors", "ActiveItemColor", "1007"},   {"Colors", "LastSecondsTimerColor", "1008"},
        {"Colors", "CategoryColor", "1009"},     {"Colors", "MapNameColor", "1010"},
        {"Colors", "MatchTimerColor", "1011"},   {"Colors", "LastMinuteMatchTimerColor", "1012"},
    };
}

// The readable settings with some keys' texts changed; a null text leaves the key out.
QByteArray settingsWith(const QList<std::pair<const char*, QByteArray>>& changes)
{
    QByteArray out;
    // Starts as an empty name, which differs from "Options", so the first entry writes its header
    // too.
    const char* section = "";
    for (const Entry& e : readableEntries()) {
        // Compares the text, not the pointers: equal literals need not share one address.
        if (qstrcmp(section, e.section) != 0) {
            section = e.section;
            out += QByteArray("[") + section + "]\r\n";
        }
        // Looks a change up by key alone, which works because no key occurs in both sections. The
        // whole name must match, so a change to "ListColor" leaves "ListColor1" as it is, and a
        // key that is not in the list changes nothing.
        const auto change = std::find_if(changes.begin(), changes.end(), [&](const auto& c) {
            return qstrcmp(c.first, e.key) == 0;
        });
        // Null and empty mean different things here: QByteArray() drops the line, while
        // QByteArray("") keeps it with nothing after the sign, as in "LastFlash=". Tests use the
        // first for a missing key and the second for an empty one.
        if (change != changes.end() && change->second.isNull())
            continue;
        out +=
            QByteArray(e.key) + '=' + (change != changes.end() ? change->second : e.value) + "\r\n";
    }
    return out;
}

// Shorthand for one change or none. The default text matters just when a key is given without one;
// with no key it is ignored.
QByteArray settingsWith(const char* key = nullptr, const QByteArray& text = QByteArray("keep"))
{
    // The empty list is spelled out with its type on purpose. A bare {} would convert to a null
    // key, pick this same overload again and recurse without end.
    return key ? settingsWith({{key, text}})
               : settingsWith(QList<std::pair<const char*, QByteArray>>{});
}

// What ReadIniFile makes of settingsWith() with no change.
Vars readableVars(Vars vars)
{
    // Has to be kept in step with readableEntries(), key by key. Variables not set here pass
    // through from the argument, so a comparison also shows whether a read touched something it
    // should leave alone.
    vars.ListColor = true;
    vars.LastSeconds = 5;
    vars.LastFlash = 12;
    vars.ActiveTimerBold = true;
    vars.IdleTimerBold = false;
    vars.ActiveItemBold = true;
    vars.IdleItemBold = false;
    vars.CategoryBold = true;
    vars.MapName3D = true;
    vars.MatchTimerReverse = true;
    vars.ShowItemsTimers = false;
    vars.MatchDuration = QStringLiteral("20:00");
    vars.FormColor = 1001;
    vars.ListColor1 = 1002;
    vars.ListColor2 = 1003;
    vars.IdleTimerColor = 1004;
    vars.ActiveTimerColor = 1005;
    vars.IdleItemColor = 1006;
    vars.ActiveItemColor = 1007;
    vars.LastSecondsTimerColor = 1008;
    vars.CategoryColor = 1009;
    vars.MapNameColor = 1010;
    vars.MatchTimerColor = 1011;
    vars.LastMinuteMatchTimerColor = 1012;
    return vars;
}

// The variables as they stand before a read: every value differs from the readable file, so
// a test sees exactly which ones a read changed.
Vars before()
{
    Vars vars;
    vars.ListColor = false;
    vars.LastSeconds = 9;
    vars.LastFlash = 3;
    vars.ActiveTimerBold = false;
    vars.IdleTimerBold = true;
    vars.ActiveItemBold = false;
    vars.IdleItemBold = true;
    vars.CategoryBold = false;
    vars.MapName3D = false;
    vars.MatchTimerReverse = false;
    vars.ShowItemsTimers = true;
    vars.MatchDuration = QStringLiteral("15:00");
    vars.FormColor = 1;
    vars.ListColor1 = 2;
    vars.ListColor2 = 3;
    vars.IdleTimerColor = 4;
    vars.ActiveTimerColor = 5;
    vars.IdleItemColor = 6;
    vars.ActiveItemColor = 7;
    vars.LastSecondsTimerColor = 8;
    vars.CategoryColor = 9;
    vars.MapNameColor = 10;
    vars.MatchTimerColor = 11;
    vars.LastMinuteMatchTimerColor = 12;
    // From here on the variables have no key in readableEntries(). They get values that are easy
    // to recognise, so that a read which changes one of them is noticed.
    vars.PausedMatchTimerColor = 13;
    vars.OnTop = true;
    vars.PosX = 300;
    vars.PosY = 400;
    vars.LaunchCount = 5;
    vars.TimedItemCount = 6;
    return vars;
}

// Names every variable that differs, so a failure says which one.
QStringList differences(const Vars& a, const Vars& b)
{
    QStringList out;
// One macro argument serves both as the member to compare and, through #field, as the name to
// report, so the two cannot drift apart.
#define TAVIK_CHECK(field)                                                                         \
    if (!(a.field == b.field))                                                                     \
        out << QStringLiteral(#field);
    // The list is kept by hand: a member of Vars that is not named here is not compared by
    // COMPARE_VARS, so a new setting needs a line of its own. Colours are doubles and compared
    // exactly, which suits values that are read and kept unrounded.
    TAVIK_CHECK(ListColor)
    TAVIK_CHECK(LastSeconds)
    TAVIK_CHECK(LastFlash)
    TAVIK_CHECK(ActiveTimerBold)
    TAVIK_CHECK(IdleTimerBold)
    TAVIK_CHECK(ActiveItemBold)
    TAVIK_CHECK(IdleItemBold)
    TAVIK_CHECK(CategoryBold)
    TAVIK_CHECK(MapName3D)
    TAVIK_CHECK(MatchTimerReverse)
    TAVIK_CHECK(ShowItemsTimers)
    TAVIK_CHECK(MatchDuration)
    TAVIK_CHECK(FormColor)
    TAVIK_CHECK(ListColor1)
    TAVIK_CHECK(ListColor2)
    TAVIK_CHECK(IdleTimerColor)
    TAVIK_CHECK(ActiveTimerColor)
    TAVIK_CHECK(IdleItemColor)
    TAVIK_CHECK(ActiveItemColor)
    TAVIK_CHECK(LastSecondsTimerColor)
    TAVIK_CHECK(CategoryColor)
    TAVIK_CHECK(MapNameColor)
    TAVIK_CHECK(MatchTimerColor)
    TAVIK_CHECK(LastMinuteMatchTimerColor)
    TAVIK_CHECK(PausedMatchTimerColor)
    TAVIK_CHECK(OnTop)
    TAVIK_CHECK(PosX)
    TAVIK_CHECK(PosY)
    TAVIK_CHECK(LaunchCount)
    TAVIK_CHECK(TimedItemCount)
    TAVIK_CHECK(MatchState)
#undef TAVIK_CHECK
    return out;
}

// `to` with the named options and colours taken from `from`.
Vars taking(Vars to, const Vars& from, const QStringList& names)
{
// Matches names as text against the members listed below. MatchDuration and the colours are not
// among them, so these stay as they are in `to` whatever `names` holds; a test that expects them
// changed sets them itself.
#define TAVIK_TAKE(field)                                                                          \
    if (names.contains(QStringLiteral(#field)))                                                    \
        to.field = from.field;
    TAVIK_TAKE(ListColor)
    TAVIK_TAKE(LastSeconds)
    TAVIK_TAKE(LastFlash)
    TAVIK_TAKE(ActiveTimerBold)
    TAVIK_TAKE(IdleTimerBold)
    TAVIK_TAKE(ActiveItemBold)
    TAVIK_TAKE(IdleItemBold)
    TAVIK_TAKE(CategoryBold)
    TAVIK_TAKE(MapName3D)
    TAVIK_TAKE(MatchTimerReverse)
    TAVIK_TAKE(ShowItemsTimers)
#undef TAVIK_TAKE
    return to;
}

// A macro rather than a function because QVERIFY2 returns from the function it stands in: this way
// a difference ends the test itself and is reported at the test's own line. The do/while makes it
// one statement that takes a semicolon.
#define COMPARE_VARS(actual, expected)                                                             \
    do {                                                                                           \
        const QStringList diff = differences(actual, expected);                                    \
        QVERIFY2(diff.isEmpty(), qPrintable(QStringLiteral("differ: ") + diff.join(u' ')));        \
    } while (false)

// Compared whole with the text of the message box, so it has to match the program's wording letter
// for letter.
const QString FormatError =
    QStringLiteral("An error occured when reading file (wrong file format ?)");

// The options and colours of a first run, the other variables as given.
Vars firstRunDefaults(Vars vars)
{
    // QVERIFY cannot be used in a function that returns a value, since it leaves with a plain
    // return. Stopping the whole run is fitting: many expected values are built on these defaults
    // and would mean nothing without them.
    if (!loadDefaultSettings(vars))
        qFatal("the first-run defaults do not read");
    return vars;
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The helpers stand under plain
// "private" so that they are not taken for tests.
class TestIniSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls these two around each test, and around each row of a table, so no file or
    // override carries over from one row to the next.
    void init();
    void cleanup();

    void readsEveryKey();
    void booleanText_data();
    void booleanText();
    void integerText_data();
    void integerText();
    void colourText_data();
    void colourText();
    void matchDurationText_data();
    void matchDurationText();
    void unreadableKeyTakesItsDefault_data();
    void unreadableKeyTakesItsDefault();
    void closeAfterAnUnreadableKeyKeepsTheUsersValues();
    void fileThatCannotBeRead_data();
    void fileThatCannotBeRead();
    void pipeInTheFilesPlace_data();
    void pipeInTheFilesPlace();
    void readsOptionSet();
    void byteOrderMark();

    void writeThenReadBack();
    void writeKeyOrderInFreshFile();
    void writeTextForms();
    void writeTrimsMatchDuration();
    void writeAttemptsEveryKey();
    void writeToReadOnlyFolderFails();
    void fullDiskKeepsEveryFileWhole_data();
    void fullDiskKeepsEveryFileWhole();
    void optionSetHoldsNoStats();

    void startupKeys_data();
    void startupKeys();
    void launchCountWrittenBack();
    void timedItemsReplacesStoredKey();

    void firstRunWritesDefaults();
    void existingSettingsFileKept();
    void defaultsInMemory();
    void firstRunInReadOnlyFolder();
    void firstRunOnAFullDisk_data();
    void firstRunOnAFullDisk();

private:
    // The file name follows from the base name "Tavik" that init() sets. Like store() and
    // stored(), this needs m_dir, so it can be used only between init() and cleanup().
    QString settingsPath() const { return m_dir->filePath(QStringLiteral("Tavik.ini")); }
    void store(const QByteArray& bytes, const QString& name = QStringLiteral("Tavik.ini"));
    QByteArray stored(const QString& name = QStringLiteral("Tavik.ini")) const;

    // Held by pointer so that init() can make a new folder for each row. Destroying the object
    // deletes the folder and what is in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

// The program looks for its files by folder and base name, so both are overridden; together they
// make Tavik.ini in the temporary folder the settings file.
void TestIniSettings::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    platform::overrideProgramFolder(m_dir->path());
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
}

void TestIniSettings::cleanup()
{
    // The read-only tests take the write permission off the folder. It has to come back before the
    // reset below, or the files in the folder could not be deleted.
    QFile::setPermissions(m_dir->path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_dir.reset();
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
}

// Replaces the whole file, as WriteOnly truncates it. The file is closed when the function ends,
// so the bytes are on disk before the code under test looks. A failed check marks the test as
// failed but returns from this helper alone.
void TestIniSettings::store(const QByteArray& bytes, const QString& name)
{
    QFile file(m_dir->filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Gives the raw bytes, line ends included. A file that cannot be opened gives a null array, which
// compares equal to the empty one of an empty file; tests that must tell the two apart ask
// QFile::exists().
QByteArray TestIniSettings::stored(const QString& name) const
{
    QFile file(m_dir->filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Works because before() and the file disagree on every key stored: a key that was skipped would
// keep its old value and be named in the failure.
void TestIniSettings::readsEveryKey()
{
    store(settingsWith());
    Vars vars = before();
    ScriptedDialogs dialogs;
    QVERIFY(ReadIniFile(vars, dialogs, nullptr));
    QVERIFY(dialogs.asked.empty());
    // Position, OnTop, counters and the paused colour are not ReadIniFile's business.
    COMPARE_VARS(vars, readableVars(before()));
}

// For rows that are not readable, "expected" is just a filler: booleanText() then compares with
// the first-run default instead.
void TestIniSettings::booleanText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<bool>("expected");

    QTest::newRow("True as written") << QByteArray("True") << true << true;
    QTest::newRow("False as written") << QByteArray("False") << true << false;
    QTest::newRow("true in small letters") << QByteArray("true") << true << true;
    QTest::newRow("TRUE in capitals") << QByteArray("TRUE") << true << true;
    QTest::newRow("fAlSe in mixed letters") << QByteArray("fAlSe") << true << false;
    QTest::newRow("-1 is true") << QByteArray("-1") << true << true;
    QTest::newRow("5 is true") << QByteArray("5") << true << true;
    // Shows that the number is tested against zero as it stands. Rounded to a whole number first,
    // 0.5 would become 0 and read as false.
    QTest::newRow("0.5 is true") << QByteArray("0.5") << true << true;
    QTest::newRow("0 is false") << QByteArray("0") << true << false;
    QTest::newRow("word yes is an error") << QByteArray("yes") << false << false;
    // The whole text must be a number. Colours are more lenient: there "12abc" reads as 12.
    QTest::newRow("number followed by letters is an error") << QByteArray("1x") << false << false;
    QTest::newRow("empty is an error") << QByteArray("") << false << false;
}

void TestIniSettings::booleanText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(bool, expected);

    store(settingsWith("IdleTimerBold", text));
    Vars vars = before();
    ScriptedDialogs dialogs;
    QCOMPARE(ReadIniFile(vars, dialogs, nullptr), readable);
    // A bad text brings up exactly one message box, a good one none.
    QCOMPARE(dialogs.count(QStringLiteral("message")), readable ? 0 : 1);
    // An unreadable text gives way to the first-run default.
    QCOMPARE(vars.IdleTimerBold, readable ? expected : firstRunDefaults(before()).IdleTimerBold);
}

void TestIniSettings::integerText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<bool>("readable");
    QTest::addColumn<int>("expected");

    QTest::newRow("plain number") << QByteArray("20") << true << 20;
    QTest::newRow("negative number") << QByteArray("-3") << true << -3;
    // It takes both halves to pin the rule: rounding up would give 3 and 4, rounding down 2 and 3,
    // and only rounding to even gives 2 and 4.
    QTest::newRow("half rounds to even below") << QByteArray("2.5") << true << 2;
    QTest::newRow("half rounds to even above") << QByteArray("3.5") << true << 4;
    QTest::newRow("largest 16-bit value") << QByteArray("32767") << true << 32767;
    QTest::newRow("smallest 16-bit value") << QByteArray("-32768") << true << -32768;
    // Out of range is an error here, and the value is not brought back to the limit. The counters
    // in startupKeys_data() behave differently: 40000 becomes 32767 there.
    QTest::newRow("40000 is out of range") << QByteArray("40000") << false << 0;
    QTest::newRow("32768 is out of range") << QByteArray("32768") << false << 0;
    // The range is checked after rounding: 32767.5 goes to its even neighbour 32768, which is one
    // too many.
    QTest::newRow("32767.5 rounds out of range") << QByteArray("32767.5") << false << 0;
    QTest::newRow("letters only") << QByteArray("twelve") << false << 0;
    QTest::newRow("number followed by letters") << QByteArray("12abc") << false << 0;
    QTest::newRow("empty") << QByteArray("") << false << 0;
}

void TestIniSettings::integerText()
{
    QFETCH(QByteArray, text);
    QFETCH(bool, readable);
    QFETCH(int, expected);

    store(settingsWith("LastFlash", text));
    Vars vars = before();
    ScriptedDialogs dialogs;
    QCOMPARE(ReadIniFile(vars, dialogs, nullptr), readable);
    QCOMPARE(dialogs.count(QStringLiteral("message")), readable ? 0 : 1);
    // QCOMPARE wants the same type on both sides, hence the casts to int.
    QCOMPARE(int(vars.LastFlash), readable ? expected : int(firstRunDefaults(before()).LastFlash));
}

// A colour takes the number its text begins with, and 0 if there is none, so there is no
// "readable" column: no text counts as an error.
void TestIniSettings::colourText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<double>("expected");

    // White: 255 * 65536 + 255 * 256 + 255 = 16777215, the largest value three colour bytes can
    // hold.
    QTest::newRow("decimal number") << QByteArray("16777215") << 16777215.0;
    // &H marks a hexadecimal number, and red is the lowest of the three bytes, so FF alone is 255.
    QTest::newRow("&HFF is red") << QByteArray("&HFF") << 255.0;
    QTest::newRow("12 followed by letters reads 12") << QByteArray("12abc") << 12.0;
    QTest::newRow("empty reads black") << QByteArray("") << 0.0;
    QTest::newRow("letters only read black") << QByteArray("white") << 0.0;
    // Kept as read; rounding happens only where the colour is applied.
    QTest::newRow("fraction kept as read") << QByteArray("255.5") << 255.5;
    QTest::newRow("negative kept as read") << QByteArray("-1") << -1.0;
}

void TestIniSettings::colourText()
{
    QFETCH(QByteArray, text);
    QFETCH(double, expected);

    store(settingsWith("FormColor", text));
    Vars vars = before();
    ScriptedDialogs dialogs;
    // A colour never fails the read, whatever it holds.
    QVERIFY(ReadIniFile(vars, dialogs, nullptr));
    QVERIFY(dialogs.asked.empty());
    QCOMPARE(vars.FormColor, expected);
    // FormColor is the first colour in the file and this one the last: its 1012 shows that the odd
    // text did not stop the keys in between from being read.
    QCOMPARE(vars.LastMinuteMatchTimerColor, 1012.0);
}

// The text is taken without checking that it is a time. An empty one counts as a value as well: it
// replaces the "15:00" of before() instead of leaving it or falling back to the default.
void TestIniSettings::matchDurationText_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("time text") << QByteArray("25:00") << "25:00";
    QTest::newRow("blanks around it dropped by the file") << QByteArray("  10:00  ") << "10:00";
    QTest::newRow("empty is no error") << QByteArray("") << "";
    QTest::newRow("not a time is no error") << QByteArray("soon") << "soon";
}

void TestIniSettings::matchDurationText()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, expected);

    store(settingsWith("MatchDuration", text));
    Vars vars = before();
    ScriptedDialogs dialogs;
    QVERIFY(ReadIniFile(vars, dialogs, nullptr));
    QCOMPARE(vars.MatchDuration, expected);
}

void TestIniSettings::unreadableKeyTakesItsDefault_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<Vars>("expected");

    // Expected results are mixed from two complete sets: the file's values, with the defaults put
    // in for the keys that cannot be read. LastSeconds is 5 in both sets but 9 in before(), so a
    // key that was merely left alone still shows up.
    const Vars defaults = firstRunDefaults(before());
    const Vars fromFile = readableVars(before());
    QTest::newRow("missing ListColor: only ListColor defaulted")
        << settingsWith("ListColor", QByteArray()) << taking(fromFile, defaults, {"ListColor"});
    // The keys after a bad one are still read: the look stays the user's, not black on black.
    QTest::newRow("LastSeconds letters only: every later key still read")
        << settingsWith("LastSeconds", "abc") << taking(fromFile, defaults, {"LastSeconds"});
    QTest::newRow("ShowItemsTimers unreadable: the colours after it still read")
        << settingsWith("ShowItemsTimers", "maybe")
        << taking(fromFile, defaults, {"ShowItemsTimers"});
    // The bad keys lie apart, with readable ones between and after them, so the read must carry on
    // past both and still speak up just once.
    QTest::newRow("two unreadable keys, one message")
        << settingsWith({{"LastFlash", "abc"}, {"IdleItemBold", "yes"}})
        << taking(fromFile, defaults, {"LastFlash", "IdleItemBold"});
    QTest::newRow("LastFlash out of range")
        << settingsWith("LastFlash", "40000") << taking(fromFile, defaults, {"LastFlash"});

    // Nothing readable at all: every option defaulted; empty text is still a match length of
    // nothing and a black colour, as such text always reads.
    Vars nothingRead = taking(before(), defaults,
                              {"ListColor", "LastSeconds", "LastFlash", "ActiveTimerBold",
                               "IdleTimerBold", "ActiveItemBold", "IdleItemBold", "CategoryBold",
                               "MapName3D", "MatchTimerReverse", "ShowItemsTimers"});
    // No default here: a key without text gives an empty match length, so neither the "15:00" of
    // before() nor the "20:00" of the defaults may remain.
    nothingRead.MatchDuration.clear();
    // Pointers to members let one loop clear the twelve colours that have a key.
    // PausedMatchTimerColor is left out because ReadIniFile does not read it, so it must stay 13.
    for (double Vars::*colour :
         {&Vars::FormColor, &Vars::ListColor1, &Vars::ListColor2, &Vars::IdleTimerColor,
          &Vars::ActiveTimerColor, &Vars::IdleItemColor, &Vars::ActiveItemColor,
          &Vars::LastSecondsTimerColor, &Vars::CategoryColor, &Vars::MapNameColor,
          &Vars::MatchTimerColor, &Vars::LastMinuteMatchTimerColor})
        nothingRead.*colour = 0;
    // The file exists with no bytes in it, which counts as a wrong format. A file that is missing
    // altogether gets another message, see fileThatCannotBeRead_data().
    QTest::newRow("empty file") << QByteArray() << nothingRead;
    // The length is given because the text starts with a zero byte: taken as a C string it would
    // end there and be empty.
    QTest::newRow("binary garbage") << QByteArray("\0\xff[\x01=\r\n", 7) << nothingRead;
}

void TestIniSettings::unreadableKeyTakesItsDefault()
{
    QFETCH(QByteArray, content);
    QFETCH(Vars, expected);

    store(content);
    Vars vars = before();
    ScriptedDialogs dialogs;
    // False means that at least one key had to be defaulted, not that nothing was read: the
    // comparison below expects the readable keys to have arrived.
    QVERIFY(!ReadIniFile(vars, dialogs, nullptr));
    COMPARE_VARS(vars, expected);

    // Said once, in the words the coach knows.
    QCOMPARE(dialogs.asked.size(), std::size_t(1));
    // The size check above has already left the test if the list was empty, so front() is valid
    // here.
    const auto& box = dialogs.asked.front();
    QCOMPARE(box.kind, QStringLiteral("message"));
    QCOMPARE(box.title, QStringLiteral("WTF ?!"));
    QCOMPARE(box.text, FormatError);
    QCOMPARE(box.buttons, MsgButtons::OK);
    QCOMPARE(box.icon, MsgIcon::Critical);
}

void TestIniSettings::closeAfterAnUnreadableKeyKeepsTheUsersValues()
{
    // Read, then saved on closing: the file comes back as it was, with the first-run default
    // only where the user's text could not be read.
    const QByteArray form = "[Form]\r\nPosX=15\r\nPosY=30\r\nOnTop=False\r\n";
    store(form + settingsWith("LastSeconds", "abc"));
    Vars vars = before();
    // ReadIniFile leaves OnTop alone, but WriteIniFile saves it. It is set to the stored False,
    // and the point given to the save equals the stored position, so LastSeconds is the one line
    // that may change.
    vars.OnTop = false;
    ScriptedDialogs dialogs;
    QVERIFY(!ReadIniFile(vars, dialogs, nullptr));
    QVERIFY(WriteIniFile(vars, QPoint(15, 30)));
    // Compares the whole file. "LastSeconds=abc" was unreadable, became 5 in memory and is saved
    // as "LastSeconds=5"; the other lines must come back byte for byte.
    QCOMPARE(stored(), form + settingsWith("LastSeconds", "5"));
    // The unchanged settingsWith() also holds 5, so this confirms that the 5 above is the
    // first-run default.
    QCOMPARE(int(firstRunDefaults(before()).LastSeconds), 5);
}

// An empty iniFile stands for the settings file. The two kinds fail differently: without usable
// settings the program falls back to the defaults, while an option set that cannot be read must
// leave the current values as they were.
void TestIniSettings::fileThatCannotBeRead_data()
{
    QTest::addColumn<QString>("iniFile");
    QTest::addColumn<bool>("asFolder"); // else the file is missing
    QTest::addColumn<bool>("defaults"); // else nothing changes
    // Stored as an int, so that the enum need not be registered with Qt's type system.
    QTest::addColumn<int>("icon");
    QTest::addColumn<QString>("says");

    // Cancel in a folder where the first run could not write the defaults: there is no file,
    // so there is no wrong format either.
    QTest::newRow("no settings file: the defaults, and the coach is told")
        << "" << false << true << int(MsgIcon::Information) << "There is no settings file";
    QTest::newRow("settings file that is a folder")
        << "" << true << true << int(MsgIcon::Critical) << "The settings file could not be read";
    QTest::newRow("option set gone: nothing changes")
        << "night.set" << false << false << int(MsgIcon::Critical) << "there is no such file):";
    QTest::newRow("option set that is a folder: nothing changes")
        << "night.set" << true << false << int(MsgIcon::Critical)
        << "The option set file could not be read";
}

void TestIniSettings::fileThatCannotBeRead()
{
    QFETCH(QString, iniFile);
    QFETCH(bool, asFolder);
    QFETCH(bool, defaults);
    QFETCH(int, icon);
    QFETCH(QString, says);

    // ReadIniFile gets iniFile as it is, empty or not; this is the name the file then has on disk,
    // needed to make the folder and to look for the path in the message.
    const QString name = iniFile.isEmpty() ? QStringLiteral("Tavik.ini") : iniFile;
    if (asFolder)
        QVERIFY(QDir(m_dir->path()).mkdir(name));
    Vars vars = before();
    ScriptedDialogs dialogs;
    QVERIFY(!ReadIniFile(vars, dialogs, nullptr, iniFile));
    COMPARE_VARS(vars, defaults ? firstRunDefaults(before()) : before());

    QCOMPARE(dialogs.asked.size(), std::size_t(1));
    const auto& box = dialogs.asked.front();
    QCOMPARE(box.title, QStringLiteral("Tavik"));
    QVERIFY2(box.text != FormatError, "a file that is not there has no format");
    QVERIFY2(box.text.contains(says), qPrintable(box.text));
    // The message must show the full path, so the user learns which file was looked for and where.
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(m_dir->filePath(name))),
             qPrintable(box.text));
    QCOMPARE(int(box.icon), icon);
    // Reading never creates or removes anything.
    QCOMPARE(QFileInfo::exists(m_dir->filePath(name)), asFolder);
}

void TestIniSettings::pipeInTheFilesPlace_data()
{
    QTest::addColumn<QString>("iniFile");
    QTest::addColumn<QString>("says");
    QTest::newRow("the settings file") << ""
                                       << "The settings file could not be read";
    QTest::newRow("an option set") << "night.set"
                                   << "The option set file could not be read";
}

void TestIniSettings::pipeInTheFilesPlace()
{
    QFETCH(QString, iniFile);
    QFETCH(QString, says);
    // Nobody writes to the pipe: opening it to read would wait for good.
    const QString path = m_dir->filePath(iniFile.isEmpty() ? QStringLiteral("Tavik.ini") : iniFile);
    // Makes a named pipe, which exists under the file's name but is not a regular file. The name
    // goes through encodeName() because mkfifo() takes the file system's bytes, not a QString.
    QVERIFY(::mkfifo(QFile::encodeName(path).constData(), 0600) == 0);
    Vars vars = before();
    ScriptedDialogs dialogs;
    IniWriteReport report;
    {
        // Watches over both the read and the save. released() has to be asked inside the block,
        // while the watchdog still exists; the report is declared outside so that it can be
        // checked afterwards.
        const PipeWatchdog watchdog(path, std::chrono::seconds(3));
        QVERIFY(!ReadIniFile(vars, dialogs, nullptr, iniFile));
        report = WriteIniFile(vars, QPoint(15, 15), iniFile);
        QVERIFY2(!watchdog.released(), "the pipe was opened to be read");
    }
    QCOMPARE(dialogs.asked.size(), std::size_t(1));
    const auto& box = dialogs.asked.front();
    QCOMPARE(box.title, QStringLiteral("Tavik"));
    QCOMPARE(int(box.icon), int(MsgIcon::Critical));
    // The reason in brackets is the same text that the save gives in report.failure below, so
    // reading and writing explain the pipe in the same words.
    QVERIFY2(box.text.contains(says + QStringLiteral(" (it is not a file):")),
             qPrintable(box.text));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    // Nor is it written over: the save says why, and the pipe stays what it was.
    QVERIFY(!report.fileWritten);
    QCOMPARE(report.failure, QStringLiteral("it is not a file"));
    // Looks at the pipe itself as well as the report: had the save put a new file in its place,
    // the path would now be a regular file.
    QVERIFY(!QFileInfo(path).isFile() && QFileInfo::exists(path));
}

void TestIniSettings::readsOptionSet()
{
    store(settingsWith("LastSeconds", "7"), QStringLiteral("night.set"));
    Vars vars = before();
    ScriptedDialogs dialogs;
    // The blanks around the name have to be trimmed before the file is looked up in the program
    // folder, since the file on disk has none.
    QVERIFY(ReadIniFile(vars, dialogs, nullptr, QStringLiteral(" night.set ")));
    // 7 can come from the option set alone: before() holds 9 and the default is 5.
    QCOMPARE(int(vars.LastSeconds), 7);
    QVERIFY(!QFile::exists(settingsPath()));
}

void TestIniSettings::byteOrderMark()
{
    // As an editor that marks UTF-8 saves it: the mark stays, the first section is read and
    // rewritten in place, and no second "[Form]" is added.
    const QByteArray bom = "\xEF\xBB\xBF";
    const QByteArray form = "[Form]\r\nPosX=1500\r\nPosY=1500\r\nOnTop=True\r\n";
    store(bom + form + settingsWith("LastSeconds", "7"));
    // "[Form]" comes right after the three bytes of the mark. If these were taken as part of the
    // line, the section would not be recognised and the key not found.
    QCOMPARE(ReadIniKey(QStringLiteral("Form"), QStringLiteral("OnTop")), QStringLiteral("True"));
    Vars vars = before();
    ScriptedDialogs dialogs;
    QVERIFY(ReadIniFile(vars, dialogs, nullptr));
    QVERIFY(dialogs.asked.empty());
    QCOMPARE(int(vars.LastSeconds), 7);

    vars.LastSeconds = 8;
    // Position and OnTop equal what the file already holds, so LastSeconds going from 7 to 8 is
    // the one change allowed in the bytes.
    QVERIFY(WriteIniFile(vars, QPoint(1500, 1500)));
    QCOMPARE(stored(), bom + form + settingsWith("LastSeconds", "8"));
}

void TestIniSettings::writeThenReadBack()
{
    Vars written = before();
    written.MatchDuration = QStringLiteral("12:34");
    // A fraction and, below, a negative number: both have to survive the way to text and back
    // without being rounded or losing the sign.
    written.FormColor = 255.5;
    written.LastSeconds = -2;
    QVERIFY(WriteIniFile(written, QPoint(150, -30)));

    // Starts from values that differ from the written ones in each key read, so a key that was not
    // saved or not read back would be reported.
    Vars vars = readableVars(before());
    ScriptedDialogs dialogs;
    QVERIFY(ReadIniFile(vars, dialogs, nullptr));
    QVERIFY(dialogs.asked.empty());
    // Also shows that saving does not put the given point into the variables: PosX and PosY are
    // still 300 and 400 on both sides, while 150 and -30 went to the file.
    COMPARE_VARS(vars, written);
}

void TestIniSettings::writeKeyOrderInFreshFile()
{
    Vars vars = readableVars(before());
    vars.OnTop = false;
    vars.FormColor = platform::rgbColor(255, 255, 255);
    QVERIFY(WriteIniFile(vars, QPoint(1500, 2250)));
    // No file exists before the save, so this fixes the complete layout: order of sections and
    // keys, CRLF line ends and no blank lines between sections. PausedMatchTimerColor and the
    // counters are not part of it.
    QCOMPARE(stored(), QByteArray("[Form]\r\n"
                                  "PosX=1500\r\n"
                                  "PosY=2250\r\n"
                                  "OnTop=False\r\n"
                                  "[Options]\r\n"
                                  "ListColor=True\r\n"
                                  "LastSeconds=5\r\n"
                                  "LastFlash=12\r\n"
                                  "ActiveTimerBold=True\r\n"
                                  "IdleTimerBold=False\r\n"
                                  "ActiveItemBold=True\r\n"
                                  "IdleItemBold=False\r\n"
                                  "CategoryBold=True\r\n"
                                  "MapName3D=True\r\n"
                                  "MatchTimerReverse=True\r\n"
                                  "ShowItemsTimers=False\r\n"
                                  "MatchDuration=20:00\r\n"
                                  "[Colors]\r\n"
                                  "FormColor=16777215\r\n"
                                  "ListColor1=1002\r\n"
                                  "ListColor2=1003\r\n"
                                  "IdleTimerColor=1004\r\n"
                                  "ActiveTimerColor=1005\r\n"
                                  "IdleItemColor=1006\r\n"
                                  "ActiveItemColor=1007\r\n"
                                  "LastSecondsTimerColor=1008\r\n"
                                  "CategoryColor=1009\r\n"
                                  "MapNameColor=1010\r\n"
                                  "MatchTimerColor=1011\r\n"
                                  "LastMinuteMatchTimerColor=1012\r\n"));
}

void TestIniSettings::writeTextForms()
{
    // Every value goes through WriteIniKey, so none is stored with a leading blank.
    Vars vars = before();
    vars.OnTop = true;
    vars.LastFlash = -7;
    // A whole number must come out without a decimal part, as "255". The next colour covers the
    // other form: 0.25 keeps its leading zero and uses a point.
    vars.FormColor = 255.0;
    vars.ListColor1 = 0.25;
    QVERIFY(WriteIniFile(vars, QPoint(-15, 0)));
    auto read = [](const char* section, const char* key) {
        return ReadIniKey(QLatin1String(section), QLatin1String(key));
    };
    QCOMPARE(read("Form", "PosX"), QStringLiteral("-15"));
    QCOMPARE(read("Form", "PosY"), QStringLiteral("0"));
    QCOMPARE(read("Form", "OnTop"), QStringLiteral("True"));
    QCOMPARE(read("Options", "ListColor"), QStringLiteral("False"));
    QCOMPARE(read("Options", "LastFlash"), QStringLiteral("-7"));
    QCOMPARE(read("Colors", "FormColor"), QStringLiteral("255"));
    QCOMPARE(read("Colors", "ListColor1"), QStringLiteral("0.25"));
    // Searches the whole file, so it covers the keys that are not checked one by one above.
    QVERIFY(!stored().contains("= "));
}

void TestIniSettings::writeTrimsMatchDuration()
{
    Vars vars = before();
    vars.MatchDuration = QStringLiteral(" 20:00 ");
    QVERIFY(WriteIniFile(vars, QPoint()));
    // WriteIniFile takes the variables by reference and trims the match length there too, so
    // memory and file agree after a save.
    QCOMPARE(vars.MatchDuration, QStringLiteral("20:00"));
    // With the line ends in the search text the whole line has to match; a blank left before or
    // after the time would make it fail.
    QVERIFY(stored().contains("\r\nMatchDuration=20:00\r\n"));
}

void TestIniSettings::writeAttemptsEveryKey()
{
    // A text the file cannot hold fails its own key only; the keys after it are still saved,
    // and the report says exactly which key was not.
    store(settingsWith());
    Vars vars = before();
    // The euro sign is what makes this text one the file cannot hold; "20:00" alone is saved
    // without trouble elsewhere.
    vars.MatchDuration = QStringLiteral("20:00\u20ac");
    const IniWriteReport report = WriteIniFile(vars, QPoint());
    // Two separate answers: complete() is false because a key was refused, yet fileWritten is true
    // because the rest reached the disk.
    QVERIFY(!report.complete());
    QVERIFY(report.fileWritten);
    QCOMPARE(report.refusedKeys, QStringList{"MatchDuration"});
    QCOMPARE(ReadIniKey(QStringLiteral("Options"), QStringLiteral("MatchDuration")),
             QStringLiteral("20:00"));
    // The last key in the file, changed from 1012 to the 12 of before(): saving went on to the end
    // after the refusal.
    QCOMPARE(ReadIniKey(QStringLiteral("Colors"), QStringLiteral("LastMinuteMatchTimerColor")),
             QStringLiteral("12"));
}

void TestIniSettings::writeToReadOnlyFolderFails()
{
    const QByteArray old = settingsWith();
    store(old);
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permission bits do not hold back root, so a test run as root would be able to write. Acting
    // as an ordinary user makes the folder truly read-only; ok() has to be checked, or the test
    // might prove nothing.
    const UnprivilegedScope asUser(m_dir->path());
    QVERIFY2(asUser.ok(), "cannot act as the user nobody in the test folder");
    Vars vars = before();
    const IniWriteReport report = WriteIniFile(vars, QPoint(15, 15));
    QVERIFY(!report.fileWritten);
    QVERIFY(!report.failure.isEmpty());
    QCOMPARE(stored(), old);
}

void TestIniSettings::fullDiskKeepsEveryFileWhole_data()
{
    QTest::addColumn<QString>("iniFile");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("room"); // bytes a file can still take

    QTest::newRow("settings, no byte free") << "" << true << 0;
    // A save from before() comes to a little over 500 bytes, so 400 let the writing begin but not
    // finish. That is the case in which a file written in place would be left cut off.
    QTest::newRow("settings, room for half of it") << "" << true << 400;
    QTest::newRow("option set over an old one") << "night.set" << true << 0;
    QTest::newRow("new option set") << "night.set" << false << 400;
}

void TestIniSettings::fullDiskKeepsEveryFileWhole()
{
    QFETCH(QString, iniFile);
    QFETCH(bool, fileExists);
    QFETCH(int, room);

    const QString name = iniFile.isEmpty() ? QStringLiteral("Tavik.ini") : iniFile;
    const QByteArray old = settingsWith();
    if (fileExists)
        store(old, name);
    Vars vars = before();
    IniWriteReport report;
    {
        // The limit surrounds the save alone. The old file is stored before it, as store() could
        // not write its bytes either.
        const FileSizeLimit full(static_cast<rlim_t>(room));
        QVERIFY(full.ok());
        report = WriteIniFile(vars, QPoint(15, 15), iniFile);
    }
    QVERIFY(!report.fileWritten);
    QVERIFY2(!report.failure.isEmpty(), "the failure says why");
    QCOMPARE(stored(name), fileExists ? old : QByteArray());
    // Lists the files to be sure that nothing is left behind: after a failed save there may be the
    // old file or none, but no half-written helper file beside it.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files),
             fileExists ? QStringList{name} : QStringList{});
}

// An option set does carry the window position, but the counters belong to the settings file
// alone. Saving a set must not bring a settings file into being either.
void TestIniSettings::optionSetHoldsNoStats()
{
    Vars vars = before();
    QVERIFY(WriteIniFile(vars, QPoint(45, 60), QStringLiteral("night.set")));
    QCOMPARE(
        ReadIniKey(QStringLiteral("Form"), QStringLiteral("PosX"), QStringLiteral("night.set")),
        QStringLiteral("45"));
    QVERIFY(!stored(QStringLiteral("night.set")).contains("[Stats]"));
    QVERIFY(!QFile::exists(settingsPath()));
}

// launchCount is the stored number plus one, as reading the start-up keys counts the present
// start. None of the results match before(), so values left from earlier would be caught.
void TestIniSettings::startupKeys_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<int>("posX");
    QTest::addColumn<int>("posY");
    QTest::addColumn<bool>("onTop");
    QTest::addColumn<int>("launchCount");
    QTest::addColumn<int>("timedItems");

    // Null content means that no file is stored. Missing keys read as 0 and False, and the launch
    // count becomes 0 + 1 = 1.
    QTest::newRow("no settings file") << QByteArray() << 0 << 0 << false << 1 << 0;
    QTest::newRow("values as written")
        << QByteArray("[Form]\r\nPosX=1200\r\nPosY=-300\r\nOnTop=True\r\n"
                      "[Stats]\r\nLaunched=41\r\nTimedItems=10\r\n")
        << 1200 << -300 << true << 42 << 10;
    QTest::newRow("keys missing from their sections")
        << QByteArray("[Form]\r\n[Stats]\r\n") << 0 << 0 << false << 1 << 0;
    // "12abc" gives 0 for a counter, which needs a number as its whole text. A position is read
    // more leniently, as the next row shows with "150px".
    QTest::newRow("garbage in every key")
        << QByteArray("[Form]\r\nPosX=left\r\nPosY=\r\nOnTop=maybe\r\n"
                      "[Stats]\r\nLaunched=many\r\nTimedItems=12abc\r\n")
        << 0 << 0 << false << 1 << 0;
    // &H10 is hexadecimal for 16, and -1 is true like every number other than zero in
    // booleanText_data().
    QTest::newRow("position by its leading number, OnTop as a number")
        << QByteArray("[Form]\r\nPosX=150px\r\nPosY=&H10\r\nOnTop=-1\r\n") << 150 << 16 << true << 1
        << 0;
    // Both results are even: 1200.5 goes down to 1200 and 1201.5 goes up to 1202.
    QTest::newRow("position fractions round half to even")
        << QByteArray("[Form]\r\nPosX=1200.5\r\nPosY=1201.5\r\n") << 1200 << 1202 << false << 1
        << 0;
    // A position that does not fit is dropped to 0, unlike the counters, which stop at the nearest
    // limit.
    QTest::newRow("position beyond 32 bits reads 0")
        << QByteArray("[Form]\r\nPosX=99999999999\r\nPosY=-99999999999\r\n") << 0 << 0 << false << 1
        << 0;
    // One is added before rounding: 41.5 + 1 = 42.5, whose even neighbour is 42.
    QTest::newRow("launch count rounded after adding one")
        << QByteArray("[Stats]\r\nLaunched=41.5\r\nTimedItems=2.5\r\n") << 0 << 0 << false << 42
        << 2;
    // Adding one would give 32768, which no longer fits into 16 bits and would wrap round to a
    // negative count; it is held at 32767 instead.
    QTest::newRow("counters at 32767 stay there")
        << QByteArray("[Stats]\r\nLaunched=32767\r\nTimedItems=32767\r\n") << 0 << 0 << false
        << 32767 << 32767;
    QTest::newRow("counters beyond 16 bits stop at the limit")
        << QByteArray("[Stats]\r\nLaunched=40000\r\nTimedItems=40000\r\n") << 0 << 0 << false
        << 32767 << 32767;
    // -40000 + 1 = -39999 is still below the range, so the lower limit -32768 is used.
    QTest::newRow("counters below 16 bits stop at the limit")
        << QByteArray("[Stats]\r\nLaunched=-40000\r\nTimedItems=-40000\r\n") << 0 << 0 << false
        << -32768 << -32768;
}

void TestIniSettings::startupKeys()
{
    QFETCH(QByteArray, content);
    QFETCH(int, posX);
    QFETCH(int, posY);
    QFETCH(bool, onTop);
    QFETCH(int, launchCount);
    QFETCH(int, timedItems);

    // Leaves the file out only for a null array; an empty but not null one would create an empty
    // file.
    if (!content.isNull())
        store(content);
    Vars vars = before();
    readStartupKeys(vars);
    QCOMPARE(vars.PosX, posX);
    QCOMPARE(vars.PosY, posY);
    QCOMPARE(vars.OnTop, onTop);
    QCOMPARE(int(vars.LaunchCount), launchCount);
    QCOMPARE(int(vars.TimedItemCount), timedItems);
    // Reading alone leaves the file as it was, or absent.
    QCOMPARE(stored(), content);
}

void TestIniSettings::launchCountWrittenBack()
{
    store("[Stats]\r\nLaunched=41\r\nTimedItems=10\r\n");
    Vars vars = before();
    readStartupKeys(vars);
    // The write must be over when the call returns, since the file is compared right after.
    // readStartupKeys() has already made 42 out of 41, so this call saves that number and must not
    // add one again.
    QVERIFY(!updateLaunchCount(vars)->isPending());
    QCOMPARE(stored(), QByteArray("[Stats]\r\nLaunched=42\r\nTimedItems=10\r\n"));
}

void TestIniSettings::timedItemsReplacesStoredKey()
{
    store("[Stats]\r\nLaunched=1\r\nTimedItems=10\r\n");
    Vars vars = before();
    readStartupKeys(vars);
    // The addition is done in int, so the sum 10 + 3 = 13 is cast back to the 16-bit type of the
    // counter.
    vars.TimedItemCount = static_cast<std::int16_t>(vars.TimedItemCount + 3);
    bool closed = false;
    updateClosingSettings(vars, QPoint(150, 300), [&] { closed = true; });
    // The callback must have run before updateClosingSettings() returned; it writes to a local
    // variable, so a later call would come too late for this test.
    QVERIFY(closed);
    // The close writes "timeditems", which names the same key: no second one appears. The
    // start, never stored here, goes in with it.
    const QByteArray stats = stored().mid(stored().indexOf("[Stats]"));
    // Launched goes from 1 to 2 although updateLaunchCount() was not called: the close saves the
    // count that readStartupKeys() raised.
    QVERIFY2(stats.startsWith("[Stats]\r\nLaunched=2\r\nTimedItems=13\r\n"), stats.constData());
    // Lower-casing the file first catches a second key in whatever spelling.
    QCOMPARE(stored().toLower().count("timeditems="), 1);
}

// Goes through a first start: create the file, read the start-up keys, then the options. The loop
// at the end pairs six text colours with three backgrounds and wants their lightness, on a scale
// of 0 to 255, more than 80 apart.
void TestIniSettings::firstRunWritesDefaults()
{
    QVERIFY(ensureSettingsFile());
    const QByteArray file = stored();
    QVERIFY(!file.isEmpty());
    // Equal counts mean that each line feed has a carriage return before it.
    QCOMPARE(file.count('\n'), file.count("\r\n"));

    // The start-up reads without a trap: the defaults must hold readable values.
    const std::pair<const char*, const char*> startupKeys[] = {{"Form", "PosX"},
                                                               {"Form", "PosY"},
                                                               {"Form", "OnTop"},
                                                               {"Stats", "Launched"},
                                                               {"Stats", "TimedItems"}};
    for (const auto& [section, key] : startupKeys)
        QVERIFY2(!ReadIniKey(QLatin1String(section), QLatin1String(key)).isEmpty(), key);
    Vars vars = before();
    readStartupKeys(vars);
    QCOMPARE(vars.OnTop, false);
    // A count of 1 shows that the file starts with 0 launches; the present start adds the one.
    QCOMPARE(int(vars.LaunchCount), 1);
    QCOMPARE(int(vars.TimedItemCount), 0);

    ScriptedDialogs dialogs;
    QVERIFY(ReadIniFile(vars, dialogs, nullptr));
    QVERIFY(dialogs.asked.empty());
    // Fixed values on purpose: firstRunDefaults() takes what loadDefaultSettings() gives and would
    // follow a change of the defaults without a word, while this test would fail.
    QCOMPARE(vars.MatchDuration, QStringLiteral("20:00"));
    QCOMPARE(int(vars.LastSeconds), 5);
    QCOMPARE(int(vars.LastFlash), 12);
    QVERIFY(vars.ListColor);
    QVERIFY(vars.MapName3D);
    QVERIFY(vars.MatchTimerReverse);
    QVERIFY(!vars.ShowItemsTimers);
    // Readable on first sight: text stands out from the window and the rows behind it.
    for (double text : {vars.IdleItemColor, vars.ActiveItemColor, vars.IdleTimerColor,
                        vars.CategoryColor, vars.MapNameColor, vars.MatchTimerColor})
        for (double back : {vars.FormColor, vars.ListColor1, vars.ListColor2})
            QVERIFY(qAbs(platform::toQColor(text).lightness() -
                         platform::toQColor(back).lightness()) > 80);
}

void TestIniSettings::existingSettingsFileKept()
{
    const QByteArray mine = "[Options]\r\nListColor=False\r\n";
    store(mine);
    // True means that a settings file is there, whether or not it had to be written. The file here
    // lacks nearly all keys and still must not be filled up.
    QVERIFY(ensureSettingsFile());
    QCOMPARE(stored(), mine);
}

void TestIniSettings::defaultsInMemory()
{
    QVERIFY(ensureSettingsFile());
    Vars fromFile = before();
    ScriptedDialogs dialogs;
    QVERIFY(ReadIniFile(fromFile, dialogs, nullptr));

    // The fallback reads the very same defaults without any file.
    QVERIFY(QFile::remove(settingsPath()));
    // Starts from the same before() as the other copy, so variables that the defaults do not cover
    // are equal on both sides and the comparison comes down to the defaults.
    Vars inMemory = before();
    QVERIFY(loadDefaultSettings(inMemory));
    COMPARE_VARS(inMemory, fromFile);
    QVERIFY(!QFile::exists(settingsPath()));
}

void TestIniSettings::firstRunInReadOnlyFolder()
{
    QVERIFY(QFile::setPermissions(m_dir->path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    const UnprivilegedScope asUser(m_dir->path());
    QVERIFY2(asUser.ok(), "cannot act as the user nobody in the test folder");
    // The result tells the caller that there is no file to read, so start-up has to use
    // loadDefaultSettings() instead.
    QVERIFY(!ensureSettingsFile());
    QVERIFY(!QFile::exists(settingsPath()));
}

void TestIniSettings::firstRunOnAFullDisk_data()
{
    QTest::addColumn<int>("room");
    QTest::newRow("no byte free") << 0;
    // Enough to begin writing but not to finish, so a part of the file could be left behind if it
    // were written straight to its place.
    QTest::newRow("room for a part of the defaults") << 200;
}

void TestIniSettings::firstRunOnAFullDisk()
{
    QFETCH(int, room);
    // No settings file at all rather than a part of one: start-up then runs on the defaults
    // in memory, and the next start tries again.
    {
        const FileSizeLimit full(static_cast<rlim_t>(room));
        QVERIFY(full.ok());
        QVERIFY(!ensureSettingsFile());
    }
    // Looks at the whole folder, so a leftover helper file would be noticed as well as a partial
    // settings file.
    QVERIFY(QDir(m_dir->path()).isEmpty());
    // Tried again in the same folder once the limit's block has ended: the failed attempt must not
    // have left anything that stands in the way.
    QVERIFY(ensureSettingsFile());
}

// Runs without a GUI application, so no real message box could be shown; ScriptedDialogs records
// them instead. The moc file below is included because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestIniSettings)
#include "tst_inisettings.moc"
