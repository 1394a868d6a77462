// The file side of option sets: which names can become a set file, how the folder is listed
// and how a set file is deleted.

#include "dialogs/OptionSetName.h"
#include "dialogs/OptionSets.h"
#include "support/UnprivilegedScope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Checks three parts of option set handling against tables of cases and real folders: the rule for
// names, the listing with its lookup from name to file, and deletion. Qt Test runs a slot once per
// row of the slot with the same name plus _data, so the two names must stay paired. Tests that
// touch files build their own temporary folder, so no state passes from one row or test to the
// next. The name tests work on strings alone.
class TestOptionSets : public QObject
{
    Q_OBJECT

private slots:
    void acceptedNames_data();
    void acceptedNames();
    void refusedNames_data();
    void refusedNames();
    void refusalMessageLeavesOutControlCharacters();

    void listing_data();
    void listing();
    void fileOfANamedSet_data();
    void fileOfANamedSet();
    void existsSeesAnythingAtThePath();

    void removeDeletesOnlyThatFile_data();
    void removeDeletesOnlyThatFile();
    void removeOfAMissingFileSaysWhy();
    void removeInAReadOnlyFolderFails();
};

void TestOptionSets::acceptedNames_data()
{
    // The column title must match the variable name given to QFETCH in the test, and the type must
    // match too.
    QTest::addColumn<QString>("name");
    QTest::newRow("plain word") << "Night";
    QTest::newRow("blanks inside") << "CPM duel 1v1";
    // Typing the extension is allowed; the file becomes night.set.set.
    QTest::newRow("with the extension typed") << "night.set";
    QTest::newRow("single points") << "v1.2";
    // With the extension added this becomes "night..set". The two points in a row arise only in
    // the file name, so the rule against ".." does not apply to it.
    QTest::newRow("trailing point") << "night.";
    QTest::newRow("letters beyond ASCII") << QString::fromUtf8("Défi été");
    // Starts with the letters of CON, which is refused below; a mere prefix match would wrongly
    // refuse this one.
    QTest::newRow("device name only as a part") << "console";
    // 251 + ".set" is exactly the 255 bytes a file name can hold.
    QTest::newRow("longest name") << QString(251, QLatin1Char('x'));
}

void TestOptionSets::acceptedNames()
{
    QFETCH(QString, name);
    const auto refusal = optionSetNameRefusal(name);
    // An empty optional means the name is accepted. The message argument may be evaluated even
    // when the check passes, so value_or is used instead of dereferencing an optional that holds
    // nothing.
    QVERIFY2(!refusal, qPrintable(refusal.value_or(QString())));
}

void TestOptionSets::refusedNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("why"); // a part of the message that says why

    // Anything that could put the file outside the program's folder.
    QTest::newRow("slash") << "sets/night"
                           << "\"/\"";
    QTest::newRow("backslash") << "sets\\night"
                               << "\"\\\"";
    QTest::newRow("parent folder alone") << ".."
                                         << "\"..\"";
    QTest::newRow("parent folder inside") << "a..b"
                                          << "\"..\"";
    // This name breaks two rules, slash and "..", and the message has to mention the slash.
    QTest::newRow("climbing out") << "../../etc/x"
                                  << "\"/\"";
    // Wildcards would make the existence test match other files.
    QTest::newRow("star") << "night*"
                          << "wildcard";
    QTest::newRow("question mark") << "night?"
                                   << "wildcard";
    QTest::newRow("tab inside") << "night\tday"
                                << "control character";
    QTest::newRow("line break") << "night\nday"
                                << "control character";
    // The escape stands last in the literal because a hex escape swallows every hex digit after
    // it: "\x07day" would read the d and a as part of the number.
    QTest::newRow("bell") << QStringLiteral("night\x07") << "control character";
    QTest::newRow("delete character") << QStringLiteral("night\x7F") << "control character";
    // Characters no file name may hold on the Windows desktop.
    QTest::newRow("colon") << "20:00"
                           << "\":\"";
    QTest::newRow("less than") << "a<b"
                               << "\"<\"";
    QTest::newRow("greater than") << "a>b"
                                  << "\">\"";
    // Unescaped, the expected part is three quote characters: the offending one between the two
    // that enclose it.
    QTest::newRow("quote") << "a\"b"
                           << "\"\"\"";
    QTest::newRow("bar") << "a|b"
                         << "\"|\"";
    // The list never shows hidden files, so such a set could not be chosen again.
    QTest::newRow("leading point") << ".night"
                                   << "hidden";
    QTest::newRow("device name") << "CON"
                                 << "device";
    QTest::newRow("device name in small letters") << "lpt1"
                                                  << "device";
    // What follows the point does not rescue a device name, so comparing the whole name with the
    // list of devices would not be enough.
    QTest::newRow("device name with an extension") << "nul.txt"
                                                   << "device";
    // 252 + 4 for ".set" makes 256 bytes, one over the limit. The next row reaches the same 256
    // with 126 * 2 + 4, although it has just 130 characters.
    QTest::newRow("one byte too long") << QString(252, QLatin1Char('x')) << "too long";
    // 126 letters of two bytes each: short in characters, too long in bytes.
    QTest::newRow("too long in bytes") << QString(126, QChar(0xE9)) << "too long";
    // An empty name would give the file ".set", which is itself hidden.
    QTest::newRow("empty") << ""
                           << "empty";
}

void TestOptionSets::refusedNames()
{
    QFETCH(QString, name);
    QFETCH(QString, why);
    const auto refusal = optionSetNameRefusal(name);
    // QVERIFY leaves the function when it fails, so the dereferences below are reached only with a
    // message present.
    QVERIFY(refusal);
    QVERIFY2(refusal->contains(QStringLiteral("cannot be used as the name of an option set")),
             qPrintable(*refusal));
    // Checking the reason as well as the fixed phrase catches a name that is refused under the
    // wrong rule.
    QVERIFY2(refusal->contains(why), qPrintable(*refusal));
}

void TestOptionSets::refusalMessageLeavesOutControlCharacters()
{
    // A line break in the name would otherwise split the message box text.
    const auto refusal = optionSetNameRefusal(QStringLiteral("night\nday\x07"));
    QVERIFY(refusal);
    QVERIFY(!refusal->contains(QChar(0x07)));
    // Not even the printable part of the name may appear, so a message that merely stripped the
    // control characters and quoted the rest would fail here.
    QVERIFY(!refusal->contains(QStringLiteral("night")));
}

namespace
{

// Lays out a folder: "dir:" makes a folder, anything else an empty file.
bool makeEntries(const QTemporaryDir& dir, const QStringList& entries)
{
    // Stops at the first entry that cannot be made; earlier ones stay behind until the temporary
    // folder is removed. Entries such as Duel.set and Duel.SET need a file system that tells
    // letter case apart, otherwise both open the same file.
    for (const QString& entry : entries) {
        if (entry.startsWith(QLatin1String("dir:"))) {
            // mid(4) cuts off the four characters of "dir:", so "dir:archive.set" makes the folder
            // archive.set.
            if (!QDir(dir.path()).mkdir(entry.mid(4)))
                return false;
        } else {
            // Opening for writing is what creates the file; it is closed, still empty, when the
            // variable goes out of scope.
            QFile file(dir.filePath(entry));
            if (!file.open(QIODevice::WriteOnly))
                return false;
        }
    }
    return true;
}

} // namespace

void TestOptionSets::listing_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("files"); // the file each entry acts on

    QTest::newRow("empty folder") << QStringList{} << QStringList{} << QStringList{};
    QTest::newRow("sorted regardless of letter case")
        << QStringList{"b.set", "A.set", "c.set"} << QStringList{"A", "b", "c"}
        << QStringList{"A.set", "b.set", "c.set"};
    // "duel.settings" contains ".set" without ending in it, so a search anywhere in the name would
    // wrongly list it.
    QTest::newRow("other extensions ignored")
        << QStringList{"q3dm6.txt", "Tavik.ini", "duel.settings", "duel.set"} << QStringList{"duel"}
        << QStringList{"duel.set"};
    // A set saved as "night.set" lies in night.set.set: it must not pass for the set night.
    QTest::newRow("extension typed into the name")
        << QStringList{"night.set.set", "night.set"} << QStringList{"night", "night.set"}
        << QStringList{"night.set", "night.set.set"};
    // Just the last ".set" comes off: "a.setb.set" gives "a.setb", not "a" or "ab".
    QTest::newRow(".set inside the name")
        << QStringList{"a.setb.set"} << QStringList{"a.setb"} << QStringList{"a.setb.set"};
    // Copied from a desktop that writes extensions in capitals.
    QTest::newRow("extension in capitals")
        << QStringList{"Duel.SET"} << QStringList{"Duel"} << QStringList{"Duel.SET"};
    QTest::newRow("extension in mixed case")
        << QStringList{"Ctf.Set"} << QStringList{"Ctf"} << QStringList{"Ctf.Set"};
    // Equal names need a fixed order: the file in small letters comes first. Plain character order
    // would reverse them, since S (83) sorts before s (115).
    QTest::newRow("one name from two files")
        << QStringList{"Duel.SET", "Duel.set"} << QStringList{"Duel", "Duel"}
        << QStringList{"Duel.set", "Duel.SET"};
    QTest::newRow("hidden file left out")
        << QStringList{".old.set", "tdm.set"} << QStringList{"tdm"} << QStringList{"tdm.set"};
    QTest::newRow("folder left out") << QStringList{"dir:archive.set", "tdm.set"}
                                     << QStringList{"tdm"} << QStringList{"tdm.set"};
    // A leading blank is dropped when a bare file name is opened, so that file is out of reach.
    QTest::newRow("leading blank left out")
        << QStringList{" spaced.set", "tdm.set"} << QStringList{"tdm"} << QStringList{"tdm.set"};
    // A blank at the end of the name survives, because trimming it would give a name that no
    // longer leads to this file.
    QTest::newRow("blank before the extension kept")
        << QStringList{"spaced .set"} << QStringList{"spaced "} << QStringList{"spaced .set"};
}

void TestOptionSets::listing()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, names);
    QFETCH(QStringList, files);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(makeEntries(dir, entries));
    QStringList listedNames;
    QStringList listedFiles;
    for (const optionsets::SetFile& set : optionsets::setFiles(dir.path())) {
        listedNames << set.name;
        listedFiles << set.fileName;
    }
    // Both lists are filled in the same pass, so equal positions belong to the same set; together
    // the comparisons check order and pairing.
    QCOMPARE(listedNames, names);
    QCOMPARE(listedFiles, files);
}

void TestOptionSets::fileOfANamedSet_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("setName");
    QTest::addColumn<QString>("fileName");

    QTest::newRow("new set: small letters") << QStringList{} << "Night"
                                            << "Night.set";
    QTest::newRow("existing set") << QStringList{"Night.set"} << "Night"
                                  << "Night.set";
    // Saving over such a set must replace it, not add a second file listed as Duel.
    QTest::newRow("existing set in capitals") << QStringList{"Duel.SET"} << "Duel"
                                              << "Duel.SET";
    // The same preference as in the listing, where Duel.set also comes before Duel.SET.
    QTest::newRow("small letters first") << QStringList{"Duel.SET", "Duel.set"} << "Duel"
                                         << "Duel.set";
    // Names differ by letter case on this desktop's file system.
    QTest::newRow("name in other letters") << QStringList{"Night.set"} << "night"
                                           << "night.set";
    // The file night.set belongs to the set night. The set named "night.set" has no file yet, so
    // its lookup must not settle on that one.
    QTest::newRow("extension typed into the name") << QStringList{"night.set"} << "night.set"
                                                   << "night.set.set";
}

void TestOptionSets::fileOfANamedSet()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, setName);
    QFETCH(QString, fileName);
    QTemporaryDir dir;
    QVERIFY(makeEntries(dir, entries));
    QCOMPARE(optionsets::fileNameOf(dir.path(), setName), fileName);
    QCOMPARE(optionsets::filePathOf(dir.path(), setName), dir.filePath(fileName));
    // The expected answer follows from the row: a set exists if its file was laid out. The
    // comparison is case sensitive, so "night" beside Night.set looks for night.set and must be
    // reported as absent.
    QCOMPARE(optionsets::exists(dir.path(), setName), entries.contains(fileName));
}

void TestOptionSets::existsSeesAnythingAtThePath()
{
    QTemporaryDir dir;
    QVERIFY(!optionsets::exists(dir.path(), QStringLiteral("Night")));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("Night.set")));
    // A folder is left out of the listing but still occupies the path, so the name counts as
    // taken.
    QVERIFY(optionsets::exists(dir.path(), QStringLiteral("Night")));
}

void TestOptionSets::removeDeletesOnlyThatFile_data()
{
    // Deletion goes by file name, not set name, since Duel.set and Duel.SET are both listed as
    // Duel. The second column holds the other three of the four files that the test lays out, so a
    // change there must be carried into these rows.
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QStringList>("left");
    QTest::newRow("a plain set") << "Night.set"
                                 << QStringList{"Duel.set", "Duel.SET", "Night.set.set"};
    QTest::newRow("extension typed into the name")
        << "Night.set.set" << QStringList{"Duel.set", "Duel.SET", "Night.set"};
    QTest::newRow("extension in capitals")
        << "Duel.SET" << QStringList{"Duel.set", "Night.set", "Night.set.set"};
}

void TestOptionSets::removeDeletesOnlyThatFile()
{
    QFETCH(QString, fileName);
    QFETCH(QStringList, left);
    QTemporaryDir dir;
    QVERIFY(makeEntries(dir, {"Night.set", "Night.set.set", "Duel.set", "Duel.SET"}));
    // An empty string means success; a failure returns text.
    QCOMPARE(optionsets::remove(dir.path(), fileName), QString());
    QStringList files = QDir(dir.path()).entryList(QDir::Files);
    // Both lists are sorted by the same rule, so the order in which the folder is read does not
    // matter. QFETCH made a local copy, so sorting left does not alter the table.
    files.sort();
    left.sort();
    QCOMPARE(files, left);
}

void TestOptionSets::removeOfAMissingFileSaysWhy()
{
    QTemporaryDir dir;
    QVERIFY(!optionsets::remove(dir.path(), QStringLiteral("Night.set")).isEmpty());
}

void TestOptionSets::removeInAReadOnlyFolderFails()
{
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("Night.set")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    // Deleting a file takes write permission on its folder, not on the file. Execute permission
    // stays so that paths inside can still be resolved.
    QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    // Root ignores permission bits and could delete the file anyway, so the attempt has to run as
    // an ordinary user. Declared after dir, this object is destroyed before the temporary folder
    // is.
    const UnprivilegedScope asUser(dir.path());
    QVERIFY2(asUser.ok(), "cannot act as the user nobody in the test folder");
    // The result is kept and checked later, because a failing check here would leave the function
    // before the permissions are put back.
    const QString failure = optionsets::remove(dir.path(), QStringLiteral("Night.set"));
    // Emptying a folder needs write permission on it, which the removal of the temporary folder
    // depends on.
    QFile::setPermissions(dir.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QVERIFY(!failure.isEmpty());
    // Asks the file system again: reporting a failure is not enough, the file must still be there.
    QVERIFY(file.exists());
}

// Supplies main with a core application and no window system, so the tests run without a display.
// The moc output is included below because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestOptionSets)
#include "tst_optionsets.moc"
