/*
 * Checks the reading side of the server log without a window: one log line to its parsed form,
 * icon codes to item classnames and back, and the [ServerLog] section to its settings. Tables hold
 * the input and the expected result, and a short test function runs each entry. The tests share no
 * state, so they can run alone or in a different order.
 */
#include "core/ItemCatalogue.h"
#include "ini/IniProfile.h"
#include "serverlog/ItemClassnames.h"
#include "serverlog/ServerLogLine.h"
#include "serverlog/ServerLogSettings.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Kind = ServerLogLine::Kind;
// QTest keeps table cells by metatype; this lets addColumn and QFETCH carry a Kind.
Q_DECLARE_METATYPE(Kind)

class TestServerLogLine : public QObject
{
    Q_OBJECT
private slots:
    void parse_data();
    void parse();
    void refused_data();
    void refused();
    void classnames_data();
    void classnames();
    void everyIconHasAClassname();
    void section_data();
    void section();
};

void TestServerLogLine::parse_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<int>("seconds");
    // -1 stands in the rows whose kind has no client; parse() does not compare it there.
    QTest::addColumn<int>("client");
    QTest::addColumn<QString>("text"); // classname, mapname, reason or name

    // The lines here lack the L of the window tests, which is only a step letter. Seconds are the
    // whole stamp in seconds, counted from the log's own zero.
    QTest::newRow("pickup at the start") << QByteArray("  0:12 Item: 3 item_armor_body")
                                         << Kind::Item << 12 << 3 << "item_armor_body";
    // 12 * 60 + 5 = 725.
    QTest::newRow("two-digit minutes") << QByteArray(" 12:05 Item: 11 weapon_railgun") << Kind::Item
                                       << 725 << 11 << "weapon_railgun";
    // The stamp is padded with blanks while it is short; at 1000 minutes it fills the field and
    // the line starts with a digit. 1000 * 60 = 60000.
    QTest::newRow("minutes past 999 without blanks")
        << QByteArray("1000:00 Item: 0 item_quad") << Kind::Item << 60000 << 0 << "item_quad";
    // With three parts the first is hours: 3600 + 2 * 60 + 3 = 3723.
    QTest::newRow("hours, minutes and seconds") << QByteArray("1:02:03 Item: 2 item_health_mega")
                                                << Kind::Item << 3723 << 2 << "item_health_mega";
    // Splitting a CR LF file at the line feed leaves the CR on the line. It must not become part
    // of the classname.
    QTest::newRow("CR LF line end")
        << QByteArray("  0:12 Item: 3 item_quad\r") << Kind::Item << 12 << 3 << "item_quad";
    // Lower case gives one spelling for a map, however the server writes it. The value ends at the
    // next backslash.
    QTest::newRow("InitGame gives its map in small letters")
        << QByteArray("  0:00 InitGame: \\sv_hostname\\x\\mapname\\DM6ish\\timelimit\\5")
        << Kind::InitGame << 0 << -1 << "dm6ish";
    // No backslash follows the value here, so the end of the line has to end it too.
    QTest::newRow("InitGame with the map as its last key")
        << QByteArray("  0:19 InitGame: \\g_gametype\\3\\mapname\\dm4ish") << Kind::InitGame << 19
        << -1 << "dm4ish";
    QTest::newRow("ShutdownGame") << QByteArray("  0:19 ShutdownGame:") << Kind::ShutdownGame << 19
                                  << -1 << "";
    QTest::newRow("Warmup") << QByteArray("  0:00 Warmup:") << Kind::Warmup << 0 << -1 << "";
    QTest::newRow("Exit by time") << QByteArray("  5:00 Exit: Timelimit hit.") << Kind::Exit << 300
                                  << -1 << "Timelimit hit.";
    // A caret and the character after it form a colour code, and both go, at the start and inside
    // the name: "^1Da^7rk" gives "Dark".
    QTest::newRow("player name without colour codes")
        << QByteArray("  0:10 ClientUserinfoChanged: 4 n\\^1Da^7rk\\t\\2\\model\\x")
        << Kind::PlayerInfo << 10 << 4 << "Dark";
    // The byte F6 alone is not valid UTF-8; names are read as Latin-1, where each byte is one
    // character.
    QTest::newRow("8-bit player name")
        << QByteArray("  0:10 ClientUserinfoChanged: 1 n\\J\xf6rg\\t\\1") << Kind::PlayerInfo << 10
        << 1 << QString::fromLatin1("J\xf6rg");
    // A line with a good stamp but no known event is still a result, of kind Other. Its time
    // remains usable, for instance to set the match clock.
    QTest::newRow("dashes") << QByteArray("  0:19 ----------------------") << Kind::Other << 19
                            << -1 << "";
    QTest::newRow("other event") << QByteArray("  0:23 Kill: 1 2 7: A killed B by MOD_ROCKET")
                                 << Kind::Other << 23 << -1 << "";
    // A line cut short is not guessed at: it keeps its time but is no longer a pickup. The same
    // goes for the next three malformed pickups.
    QTest::newRow("pickup cut before its classname")
        << QByteArray("  0:12 Item: 3") << Kind::Other << 12 << -1 << "";
    QTest::newRow("pickup cut inside its client")
        << QByteArray("  0:12 Item: ") << Kind::Other << 12 << -1 << "";
    QTest::newRow("pickup with words after the classname")
        << QByteArray("  0:12 Item: 3 item_quad and more") << Kind::Other << 12 << -1 << "";
    QTest::newRow("pickup whose client is no number")
        << QByteArray("  0:12 Item: x3 item_quad") << Kind::Other << 12 << -1 << "";
    // The event name has to stand directly after the time. Text that looks like a pickup inside a
    // chat line must not start a row.
    QTest::newRow("said by a player, not the server")
        << QByteArray("  0:25 say: Bob: Item: 3 item_quad") << Kind::Other << 25 << -1 << "";
}

void TestServerLogLine::parse()
{
    QFETCH(QByteArray, line);
    QFETCH(Kind, kind);
    QFETCH(int, seconds);
    QFETCH(int, client);
    QFETCH(QString, text);
    const auto parsed = parseServerLogLine(line);
    // The result is an optional, and the lines below dereference it, so the test has to stop here
    // when parsing failed.
    QVERIFY(parsed);
    QCOMPARE(parsed->kind, kind);
    QCOMPARE(parsed->seconds, seconds);
    if (kind == Kind::Item || kind == Kind::PlayerInfo)
        QCOMPARE(parsed->client, client);
    // Each kind fills its own text field. Kinds without one compare as an empty string, which
    // matches the "" in their table rows.
    const QString got = kind == Kind::Item         ? parsed->classname
                        : kind == Kind::InitGame   ? parsed->mapname
                        : kind == Kind::Exit       ? parsed->reason
                        : kind == Kind::PlayerInfo ? parsed->name
                                                   : QString();
    QCOMPARE(got, text);
}

// A line without a complete time at its start gives no result at all, unlike an unknown event,
// which gives Other.
void TestServerLogLine::refused_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("blanks only") << QByteArray("      ");
    QTest::newRow("time cut after the colon") << QByteArray("  0:1");
    QTest::newRow("time without the blank after it") << QByteArray("  0:12Item: 1 item_quad");
    // Seconds run from 0 to 59, so 0:60 is no time and is not carried over to 1:00.
    QTest::newRow("sixty seconds") << QByteArray("  0:60 Item: 1 item_quad");
    QTest::newRow("no time") << QByteArray("Item: 1 item_quad");
    // The length is given because the data holds a zero byte, at which a plain C string would end.
    QTest::newRow("binary garbage") << QByteArray("\x01\xff\xfe:\x00zz", 7);
    // Colons and digits later in the line do not count; the time has to come first.
    QTest::newRow("console text") << QByteArray("Opening IP socket: 127.0.0.1:27960");
}

void TestServerLogLine::refused()
{
    QFETCH(QByteArray, line);
    QVERIFY(!parseServerLogLine(line));
}

// A sample of pairs where the classname does not follow from the code, with the prefixes item_,
// weapon_ and holdable_. Each is looked up in both directions.
void TestServerLogLine::classnames_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("classname");
    QTest::newRow("red armour") << "RA"
                                << "item_armor_body";
    QTest::newRow("yellow armour") << "YA"
                                   << "item_armor_combat";
    QTest::newRow("mega health") << "MH"
                                 << "item_health_mega";
    QTest::newRow("25 health") << "25H"
                               << "item_health";
    QTest::newRow("50 health") << "50H"
                               << "item_health_large";
    QTest::newRow("battle suit") << "BS"
                                 << "item_enviro";
    QTest::newRow("rocket launcher") << "RL"
                                     << "weapon_rocketlauncher";
    QTest::newRow("lightning gun") << "LG"
                                   << "weapon_lightning";
    QTest::newRow("medkit") << "MEDKIT"
                            << "holdable_medkit";
}

void TestServerLogLine::classnames()
{
    QFETCH(QString, code);
    QFETCH(QString, classname);
    const auto icon = findIconCode(code);
    QVERIFY(icon);
    QCOMPARE(classnameOfIcon(*icon), classname);
    // Both sides are optionals, so a failed lookup of the classname shows as a difference and not
    // as a crash.
    QCOMPARE(iconOfClassname(classname), icon);
}

void TestServerLogLine::everyIconHasAClassname()
{
    // Each code links to its own item, and items without a code link to none.
    QSet<QString> seen;
    for (int i = 0; i < int(ItemCatalogue.size()); ++i) {
        const QString classname = classnameOfIcon(i);
        QVERIFY2(!classname.isEmpty(), ItemCatalogue[std::size_t(i)].code);
        // Two codes with one classname would make the way back ambiguous: iconOfClassname could
        // return only one of them.
        QVERIFY(!seen.contains(classname));
        seen.insert(classname);
        QCOMPARE(iconOfClassname(classname), std::optional<int>(i));
    }
    // "ITEM_QUAD" shows that the lookup tells capitals from small letters, and the empty string
    // must not match a code either.
    for (const char* none : {"item_armor_shard", "item_health_small", "ammo_rockets",
                             "team_CTF_redflag", "ITEM_QUAD", ""})
        QVERIFY2(!iconOfClassname(QString::fromLatin1(none)), none);
    // An index just below and just past the catalogue gives an empty name, so callers may pass a
    // "no icon" index of -1.
    QVERIFY(classnameOfIcon(-1).isEmpty());
    QVERIFY(classnameOfIcon(int(ItemCatalogue.size())).isEmpty());
}

void TestServerLogLine::section_data()
{
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("rows");
    QTest::addColumn<bool>("clock");
    QTest::addColumn<int>("problems");
    // Rows and clock are on even without the section. It is the empty file name that means nothing
    // is followed.
    QTest::newRow("no section: nothing followed")
        << QByteArray("[Options]\r\nOnTop=0\r\n") << "" << true << true << 0;
    QTest::newRow("file alone: both on") << QByteArray("[ServerLog]\r\nFile=/srv/games.log\r\n")
                                         << "/srv/games.log" << true << true << 0;
    // These sections end their lines with LF alone, where the two above use CR LF; both have to be
    // read.
    QTest::newRow("rows off, clock auto in capitals")
        << QByteArray("[ServerLog]\nFile=g.log\nRows=off\nMatchClock=AUTO\n") << "g.log" << false
        << true << 0;
    QTest::newRow("clock off") << QByteArray("[ServerLog]\nFile=g.log\nMatchClock=Off\n") << "g.log"
                               << true << false << 0;
    // "yes" and "0" are not among the words understood. Each leaves its setting on and adds one
    // problem, hence 2.
    QTest::newRow("unknown words keep auto and are told")
        << QByteArray("[ServerLog]\nFile=g.log\nRows=yes\nMatchClock=0\n") << "g.log" << true
        << true << 2;
    QTest::newRow("UTF-8 path") << QByteArray("[ServerLog]\nFile=/home/j\xc3\xb6rg/games.log\n")
                                << QString::fromUtf8("/home/j\xc3\xb6rg/games.log") << true << true
                                << 0;
}

void TestServerLogLine::section()
{
    QFETCH(QByteArray, ini);
    QFETCH(QString, file);
    QFETCH(bool, rows);
    QFETCH(bool, clock);
    QFETCH(int, problems);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Tavik.ini"));
    QFile out(path);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(ini);
    // The section is read from the path through another file object, so the bytes must have left
    // this one's buffer first.
    out.close();
    const ServerLogSettings section = readServerLogSection(platform::ProfileFile(path));
    QCOMPARE(section.file, file);
    QCOMPARE(section.rows, rows);
    QCOMPARE(section.matchClock, clock);
    QCOMPARE(section.problems.size(), problems);
}

// Runs with a core application only, so this test needs no display.
QTEST_GUILESS_MAIN(TestServerLogLine)
#include "tst_serverlogline.moc"
