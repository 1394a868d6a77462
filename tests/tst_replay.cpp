/*
 * Feeds hand-written server logs and a small item map to replayServerLog in a temporary directory,
 * then reads back the CSV files it writes. Each data row gives a log, the files it should yield
 * and the first events of the first file. The replay has to return before the output is listed,
 * since the checks work on the files alone. A missing log is run separately and must return 1 and
 * leave no CSV behind.
 */
#include "app/Replay.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// A whole server log written into match logs, as "--replay" does.
class TestReplay : public QObject
{
    Q_OBJECT
private slots:
    void matches_data();
    void matches();
    void unreadableLog();
};

namespace
{
// The order of the entries fixes the row numbers in the expected events: RA is row 1 and Mega is
// row 2.
const QByteArray Map = ":Items\r\nICO_RA RA : 25\r\nICO_MH Mega : 35\r\n";

// A failed open or a short write both give false. The file is closed when the function returns, so
// the replay reads the complete data.
bool write(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}
} // namespace

void TestReplay::matches_data()
{
    QTest::addColumn<QByteArray>("log");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("events"); // of the first file: clock, row, event

    // The clock counts down from the time limit of one minute, so a pickup one second into the
    // match reads 00:59.
    const QStringList events{"01:00,,match started", "00:59,1,started (server) by Neko"};
    // The warm-up's pickups start nothing; the match is the game after it.
    QTest::newRow("OpenArena: time goes on after the warm-up")
        << QByteArray("  0:00 InitGame: \\mapname\\dm6ish\\timelimit\\1\\g_timestamp\\2026-05-"
                      "17 20:30:00\n"
                      "  0:00 Warmup:\n"
                      "  0:05 Item: 0 item_armor_body\n"
                      "  0:10 ShutdownGame:\n"
                      "  0:10 InitGame: \\mapname\\dm6ish\\timelimit\\1\\g_timestamp\\2026-05-"
                      "17 20:30:10\n"
                      "  0:10 ClientUserinfoChanged: 0 n\\^2Neko\\t\\1\n"
                      "  0:11 Item: 0 item_armor_body\r\n"
                      "  0:13 Item: 3 item_health_mega\n"
                      "  0:15 Item: 3 item_armor_body\n"
                      "  1:10 Exit: Timelimit hit.\n")
        << QStringList{"2026-05-17_20-30-11_dm6ish.csv"} << events;
    // The two names only give the number of files, since they do not end in .csv. The second match
    // has an unreadable line and no Exit line, and must still be written.
    QTest::newRow("Quake III: time from zero at each game, two matches")
        << QByteArray("  0:00 InitGame: \\mapname\\dm6ish\\timelimit\\1\n"
                      "  0:00 Warmup:\n"
                      "  0:05 Item: 0 item_armor_body\n"
                      "  0:10 ShutdownGame:\n"
                      "  0:00 InitGame: \\mapname\\dm6ish\\timelimit\\1\n"
                      "  0:00 ClientUserinfoChanged: 0 n\\Neko\\t\\1\n"
                      "  0:01 Item: 0 item_armor_body\n"
                      "  0:03 Item: 3 item_health_mega\n"
                      "  0:05 Item: 3 item_armor_body\n"
                      "  1:00 Exit: Timelimit hit.\n"
                      "  1:05 ShutdownGame:\n"
                      "  0:00 InitGame: \\mapname\\dm6ish\\timelimit\\1\n"
                      "  0:02 Item: 1 item_health_mega\n"
                      "garbage \x01\x02\n"
                      "  0:03 Item: 1 item_health_mega\n")
        << QStringList{"first", "second"} << events;
}

void TestReplay::matches()
{
    QFETCH(QByteArray, log);
    QFETCH(QStringList, files);
    QFETCH(QStringList, events);
    QTemporaryDir dir;
    // The output gets its own directory, so that the listing does not pick up the log and the map.
    const QString out = dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(out));
    QVERIFY(write(dir.filePath(QStringLiteral("games.log")), log));
    QVERIFY(write(dir.filePath(QStringLiteral("dm6ish.txt")), Map));
    QCOMPARE(replayServerLog(dir.filePath(QStringLiteral("games.log")),
                             dir.filePath(QStringLiteral("dm6ish.txt")), out),
             0);
    // The sorted listing must put the first match at index 0: the second has no pickup by Neko, so
    // the event checks would fail on it.
    const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
    QCOMPARE(written.size(), files.size());
    // Files named by the log's own date where it gives one.
    if (files[0].endsWith(QStringLiteral(".csv")))
        QCOMPARE(written, files);
    QFile first(QDir(out).filePath(written[0]));
    QVERIFY(first.open(QIODevice::ReadOnly));
    QStringList got;
    const QList<QByteArray> lines = first.readAll().split('\n');
    // Starts at 1 to skip the heading line.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = QString::fromUtf8(lines[i].trimmed());
        // Drops fields 0 and 3 and keeps any commas inside the event: "a,00:59,1,b,started"
        // becomes "00:59,1,started".
        if (!line.isEmpty())
            got << line.section(u',', 1, 2) + u',' + line.section(u',', 4);
    }
    QCOMPARE(got.mid(0, 2), events.mid(0, 2));
    // The Mega is taken three seconds into the match, hence 00:57. Client 3 has no
    // ClientUserinfoChanged line, so no player is named.
    QVERIFY2(got.contains(QStringLiteral("00:57,2,started (server)")), qPrintable(got.join('|')));
    QVERIFY2(got.contains(QStringLiteral("00:00,,match ended")), qPrintable(got.join('|')));
    // The pickup of a counting row (the RA at 0:15) starts nothing.
    QCOMPARE(got.filter(QStringLiteral(",1,started")).size(), 1);
}

void TestReplay::unreadableLog()
{
    QTemporaryDir dir;
    QVERIFY(write(dir.filePath(QStringLiteral("dm6ish.txt")), Map));
    QCOMPARE(replayServerLog(dir.filePath(QStringLiteral("missing.log")),
                             dir.filePath(QStringLiteral("dm6ish.txt")), dir.path()),
             1);
    // Filtered by suffix because the map lies in this same directory.
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.csv")}, QDir::Files).size(), 0);
}

QTEST_MAIN(TestReplay)
#include "tst_replay.moc"
