/*
 * Checks how the [TeamView] section of a settings file turns into settings, and what a start of
 * the program does with a token. The table-driven test writes a small file and parses it directly,
 * with no window. The later tests start a window on prepared settings, then compare what it holds
 * in memory, which boxes it showed and the bytes left on disk. What they expect of a token in a
 * lan section depends on whether the build has the team view server.
 */
#include "ini/IniProfile.h"
#include "support/Files.h"
#include "support/TestFixture.h"
#include "teamview/TeamView.h"
#include "teamview/TeamViewServer.h"
#include "teamview/TeamViewSettings.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Has no Token= line, so a start has to make one. It ends in a line break so that a test can
// append a Token= line, and "Enabled=True" is replaced below by exact spelling.
const QByteArray Lan = "[TeamView]\r\nEnabled=True\r\nListen=lan\r\n";

// The settings file's Token= value, read back from disk.
QString storedToken(const QString& path)
{
    // Opens the file anew on each call, so the answer comes from disk and not from what a window
    // remembers.
    return platform::ProfileFile(path).textValue(QStringLiteral("TeamView"),
                                                 QStringLiteral("Token"));
}
} // namespace

class TestTeamViewSettings : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs this with section() by the _data suffix and runs section() once per row. The
    // values of a row must follow the order and types of the columns.
    void section_data()
    {
        QTest::addColumn<QByteArray>("section");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("port");
        QTest::addColumn<bool>("lan");
        // The start of the one problem told, or empty for none.
        QTest::addColumn<QString>("problem");

        QTest::newRow("no section: off, local, default port")
            << QByteArray() << false << 8787 << false << QString();
        QTest::newRow("enabled, letter case ignored")
            << QByteArray("Enabled=true\r\n") << true << 8787 << false << QString();
        QTest::newRow("enabled as a number")
            << QByteArray("Enabled=1\r\n") << true << 8787 << false << QString();
        QTest::newRow("enabled neither true nor false stays off")
            << QByteArray("Enabled=yes\r\n") << false << 8787 << false
            << QStringLiteral("Enabled=yes is neither True nor False");
        QTest::newRow("port read")
            << QByteArray("Enabled=True\r\nPort=9000\r\n") << true << 9000 << false << QString();
        QTest::newRow("port 0 keeps the default")
            << QByteArray("Enabled=True\r\nPort=0\r\n") << true << 8787 << false
            << QStringLiteral("Port=0 is not a port number");
        // 65535 is the highest TCP port. 65536 cut to 16 bits would be 0, so the range has to be
        // checked before the value is narrowed.
        QTest::newRow("port over 65535 keeps the default")
            << QByteArray("Enabled=True\r\nPort=65536\r\n") << true << 8787 << false
            << QStringLiteral("Port=65536 is not a port number");
        // The leading digits must not count on their own: a lenient parse would give port 80 here.
        QTest::newRow("port with text keeps the default")
            << QByteArray("Enabled=True\r\nPort=80a\r\n") << true << 8787 << false
            << QStringLiteral("Port=80a is not a port number");
        QTest::newRow("listen local")
            << QByteArray("Enabled=True\r\nListen=LOCAL\r\n") << true << 8787 << false << QString();
        QTest::newRow("listen lan with a token")
            << QByteArray("Enabled=True\r\nListen=Lan\r\nToken=abcdefghijklmnop\r\n") << true
            << 8787 << true << QString();
        QTest::newRow("listen of another word stays local")
            << QByteArray("Enabled=True\r\nListen=all\r\n") << true << 8787 << false
            << QStringLiteral("Listen=all is neither local nor lan");
        QTest::newRow("short token stays local")
            << QByteArray("Enabled=True\r\nListen=lan\r\nToken=short\r\n") << true << 8787 << false
            << QStringLiteral("Token= is not a usable token");
        // These 17 characters are longer than the 16 accepted above, so the blank is what makes
        // the token unusable, not the length.
        QTest::newRow("token with a blank inside stays local")
            << QByteArray("Enabled=True\r\nListen=lan\r\nToken=abcdefgh ijklmnop\r\n") << true
            << 8787 << false << QStringLiteral("Token= is not a usable token");
        // The same token with Listen=lan would be too short; without Listen the section is local
        // and no problem is told.
        QTest::newRow("token of a local section is not looked at")
            << QByteArray("Enabled=True\r\nToken=x\r\n") << true << 8787 << false << QString();
    }

    void section()
    {
        QFETCH(QByteArray, section);
        QFETCH(bool, enabled);
        QFETCH(int, port);
        QFETCH(bool, lan);
        QFETCH(QString, problem);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
        // An empty row writes another section, so the file exists but has no [TeamView] at all.
        QVERIFY(writeFileBytes(path, section.isEmpty() ? QByteArray("[Main]\r\n")
                                                       : "[TeamView]\r\n" + section));
        const TeamViewSettings s = readTeamViewSection(platform::ProfileFile(path));
        QCOMPARE(s.enabled, enabled);
        QCOMPARE(int(s.port), port);
        QCOMPARE(s.lan, lan);
        if (problem.isEmpty()) {
            QCOMPARE(s.problems, QStringList());
        } else {
            // A failed QCOMPARE leaves the test, so front() is not reached on an empty list. Only
            // the start of the text is compared, which leaves the rest of the wording free.
            QCOMPARE(s.problems.size(), 1);
            QVERIFY2(s.problems.front().startsWith(problem), qPrintable(s.problems.front()));
        }
    }

    void madeTokensAreUsableAndDiffer()
    {
        const QString a = makeTeamViewToken();
        const QString b = makeTeamViewToken();
        QCOMPARE(a.size(), 32);
        QVERIFY(isUsableTeamViewToken(a));
        QVERIFY(a != b);
    }

    // The first start with Listen=lan makes the token and stores it; every other byte of the
    // settings file stays; a second start takes the stored token and makes none.
    void lanTokenIsMadeOnceAndStored()
    {
        if (!haveTeamViewServer()) {
            // A build without the team view says so, and makes no token it could not use.
            MainWindowFixture f(MainWindowFixture::settingsAnd(Lan));
            QCOMPARE(f.messageCount(), 1);
            QVERIFY(f.lastMessage()->text.contains(QStringLiteral("has no team view")));
            QVERIFY(!fileBytes(f.settingsPath()).contains("Token="));
            return;
        }
        QByteArray stored;
        QString token;
        {
            // The inner scope ends this window before the next one starts; the token and the
            // file's bytes outlive it for the comparisons below.
            MainWindowFixture f(MainWindowFixture::settingsAnd(Lan));
            token = f.window().teamView().settings().token;
            QVERIFY(isUsableTeamViewToken(token));
            QCOMPARE(storedToken(f.settingsPath()), token);
            stored = fileBytes(f.settingsPath());
            QCOMPARE(f.messageCount(), 0);
            // Read again, as the options dialog's Cancel does: the same token.
            f.window().ReadIniFile();
            QCOMPARE(f.window().teamView().settings().token, token);
        }
        {
            // The same start with the team view off makes no token: its file is the one above
            // without the token's line (the start's usage counter is in both).
            QByteArray off = Lan;
            MainWindowFixture without(
                MainWindowFixture::settingsAnd(off.replace("Enabled=True", "Enabled=False")));
            // replace() changes the array it is called on, so it works on a copy of the stored
            // bytes. The token's line goes together with its line break, or a blank line would
            // remain and the files would differ.
            QCOMPARE(QByteArray(stored)
                         .replace("Token=" + token.toLatin1() + "\r\n", "")
                         .replace("Enabled=True", "Enabled=False"),
                     fileBytes(without.settingsPath()));
        }
        // Starts with the token already in the file; making a new one would show up as a different
        // value in memory or on disk.
        MainWindowFixture again(
            MainWindowFixture::settingsAnd(Lan + "Token=" + token.toLatin1() + "\r\n"));
        QCOMPARE(again.window().teamView().settings().token, token);
        QCOMPARE(storedToken(again.settingsPath()), token);
    }

    void localSectionStoresNoToken()
    {
        // Without Listen the team view is on but local, which needs no token.
        const QByteArray settings =
            MainWindowFixture::settingsAnd("[TeamView]\r\nEnabled=True\r\n");
        MainWindowFixture f(settings);
        QVERIFY(f.window().teamView().settings().token.isEmpty());
        QVERIFY(!fileBytes(f.settingsPath()).contains("Token="));
    }

    // A bad entry is told once in a box titled "Team view", however often the settings are
    // read; a token is never repeated in it.
    void badEntryIsToldOnceWithoutTheToken()
    {
        MainWindowFixture f(MainWindowFixture::settingsAnd(
            "[TeamView]\r\nEnabled=True\r\nListen=lan\r\nToken=secret!\r\n"));
        // The window reads its settings while it is being built, so the box has already been shown
        // here.
        QCOMPARE(f.messageCount(), 1);
        QCOMPARE(f.lastMessage()->title, QStringLiteral("Team view"));
        QVERIFY(f.lastMessage()->text.contains(QStringLiteral("Token= is not a usable token")));
        QVERIFY(!f.lastMessage()->text.contains(QStringLiteral("secret")));
        // The unusable token turns lan off, as in the table above, rather than being replaced by a
        // new one.
        QVERIFY(!f.window().teamView().settings().lan);
        // A build without the team view says so in the same box.
        QCOMPARE(f.lastMessage()->text.contains(QStringLiteral("has no team view")),
                 !haveTeamViewServer());
        // Meets the same bad entry again; the count staying at 1 shows that the problem is not
        // told twice.
        f.window().ReadIniFile();
        QCOMPARE(f.messageCount(), 1);
    }
};

// Supplies main() with the application object the windows need. The moc output is included below
// because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestTeamViewSettings)
#include "tst_teamviewsettings.moc"
