/*
 * Runs a FollowerThread on games.log in a temporary folder while shell commands write, cut, rename
 * or replace that file, and compares the lines and problems it hands back. A test usually prepares
 * the file with shell(), calls follow(), writes more and then waits with QTRY_COMPARE. The order
 * matters: what is in the file before follow() counts as history and is not expected back, whereas
 * a file that appears later is read from its start. The callbacks fill lines_ and problems_, which
 * the checks read.
 */
#include "serverlog/LogFollower.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The follower against a file written by another process, as a game server writes its log.
class TestLogFollower : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startsAtTheEndAndReadsAppends();
    void halfLineWaitsForItsEnd();
    void truncationIsReadFromTheNewStart();
    void renamedAndMadeAnew();
    void fileThatAppearsLate();
    void hugeFileAlreadyThere();
    void fifoIsRefused();
    void badLinesAreSkippedOnce_data();
    void badLinesAreSkippedOnce();

private:
    // Runs a shell command in a process of its own, in the test's folder.
    void shell(const QString& command);
    // Content meant as history must be written before this call, content meant to be delivered
    // after it.
    void follow(int pollMs = 200);

    std::unique_ptr<QTemporaryDir> dir_;
    QString path_;
    QList<QByteArray> lines_;
    // Neither list has a lock, so the callbacks have to run on the test's own thread, during the
    // event processing of qWait and the QTRY macros.
    QStringList problems_;
    std::unique_ptr<FollowerThread> follower_;
    QObject receiver_;
};

void TestLogFollower::init()
{
    dir_ = std::make_unique<QTemporaryDir>();
    path_ = dir_->filePath(QStringLiteral("games.log"));
    // One test object serves all test functions and data rows, so results of the run before would
    // otherwise be counted again.
    lines_.clear();
    problems_.clear();
}

void TestLogFollower::cleanup()
{
    // The follower goes first, so that it is no longer at work on the file when the folder is
    // deleted.
    follower_.reset();
    dir_.reset();
}

void TestLogFollower::shell(const QString& command)
{
    QProcess sh;
    sh.setWorkingDirectory(dir_->path());
    sh.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    // Waiting for the shell to end means its writes are complete when the next step begins. A
    // failed check returns from this helper only; the calling test function goes on, marked as
    // failed.
    QVERIFY(sh.waitForFinished(10000));
    QCOMPARE(sh.exitCode(), 0);
}

void TestLogFollower::follow(int pollMs)
{
    // Lines are appended batch by batch, so the tests do not depend on how many lines arrive in
    // one call.
    follower_ = std::make_unique<FollowerThread>(
        path_, pollMs, &receiver_, [this](const QList<QByteArray>& lines) { lines_ << lines; },
        [this](const QString& problem, bool) { problems_ << problem; });
    // Lets the thread open the file before the test writes more.
    QTest::qWait(150);
}

void TestLogFollower::startsAtTheEndAndReadsAppends()
{
    shell(QStringLiteral("printf '  0:00 InitGame: \\\\mapname\\\\dm6ish\\n  0:01 old\\n' > "
                         "games.log"));
    follow();
    shell(QStringLiteral("printf '  0:02 Item: 1 item_quad\\n' >> games.log"));
    // The expected text has no "\r": a CR LF line end is removed whole.
    shell(QStringLiteral("printf '  0:03 Item: 2 item_armor_body\\r\\n' >> games.log"));
    QTRY_COMPARE(lines_,
                 (QList<QByteArray>{"  0:02 Item: 1 item_quad", "  0:03 Item: 2 item_armor_body"}));
    QVERIFY(problems_.isEmpty());
}

void TestLogFollower::halfLineWaitsForItsEnd()
{
    shell(QStringLiteral(": > games.log"));
    follow();
    shell(QStringLiteral("printf '  0:05 Item: 1 ite' >> games.log"));
    // Longer than two polls of 200 ms, so the unfinished text has had time to be noticed and must
    // still be held back.
    QTest::qWait(500);
    QVERIFY(lines_.isEmpty());
    shell(QStringLiteral("printf 'm_quad\\n' >> games.log"));
    QTRY_COMPARE(lines_, QList<QByteArray>{"  0:05 Item: 1 item_quad"});
}

void TestLogFollower::truncationIsReadFromTheNewStart()
{
    // This history is 41 bytes long and the new content only 11, so a reader that kept its old
    // position would stand beyond the end. Both later writes share one shell command, so a poll
    // may never see the file empty.
    shell(QStringLiteral("printf '  0:01 a long line that was there before\\n' > games.log"));
    follow();
    // Cut to nothing and written again, shorter than before.
    shell(QStringLiteral(": > games.log; printf '  0:00 new\\n' >> games.log"));
    QTRY_COMPARE(lines_, QList<QByteArray>{"  0:00 new"});
}

void TestLogFollower::renamedAndMadeAnew()
{
    shell(QStringLiteral(": > games.log"));
    follow();
    shell(QStringLiteral("printf '  0:01 before\\n' >> games.log"));
    // The first line must have arrived before the rename, so that the follower is known to be
    // reading the old file.
    QTRY_COMPARE(lines_.size(), 1);
    // The old file still grows after its rename: its last line has to come out before the first
    // line of the new file.
    shell(QStringLiteral("mv games.log games.log.1 && printf '  0:02 last of the old\\n' >> "
                         "games.log.1 && printf '  0:00 first of the new\\n' > games.log"));
    QTRY_COMPARE(lines_, (QList<QByteArray>{"  0:01 before", "  0:02 last of the old",
                                            "  0:00 first of the new"}));
    shell(QStringLiteral("printf '  0:01 second of the new\\n' >> games.log"));
    QTRY_COMPARE(lines_.size(), 4);
    QCOMPARE(lines_.last(), QByteArray("  0:01 second of the new"));
}

void TestLogFollower::fileThatAppearsLate()
{
    follow();
    // Lets at least one poll pass with no file there; the absence must not be told as a problem.
    QTest::qWait(300);
    shell(QStringLiteral("printf '  0:00 InitGame: x\\n  0:01 Item: 1 item_quad\\n' > games.log"));
    QTRY_COMPARE(lines_, (QList<QByteArray>{"  0:00 InitGame: x", "  0:01 Item: 1 item_quad"}));
    QVERIFY(problems_.isEmpty());
}

void TestLogFollower::hugeFileAlreadyThere()
{
    // 200 MB of history, none of it read: the first lines handed on are the new ones.
    shell(QStringLiteral("head -c 200000000 /dev/zero | tr '\\\\0' 'x' > games.log && printf "
                         "'\\n' >> games.log"));
    follow();
    // The history ends with a line feed, so this text is a line of its own and not the tail of the
    // huge one.
    shell(QStringLiteral("printf '  0:01 Item: 1 item_quad\\n' >> games.log"));
    QTRY_COMPARE(lines_, QList<QByteArray>{"  0:01 Item: 1 item_quad"});
    QVERIFY(problems_.isEmpty());
}

void TestLogFollower::fifoIsRefused()
{
    shell(QStringLiteral("mkfifo games.log"));
    follow();
    QTRY_COMPARE(problems_.size(), 1);
    // An entry to index exists only because the check above leaves the function when none has
    // come.
    QVERIFY2(problems_[0].contains(QStringLiteral("not an ordinary file")),
             qPrintable(problems_[0]));
    // The refusal never waits for a writer: the thread answers its stop at once too.
    follower_.reset();
    QVERIFY(lines_.isEmpty());
}

void TestLogFollower::badLinesAreSkippedOnce_data()
{
    QTest::addColumn<QString>("bad");
    QTest::addColumn<QString>("told");
    // 70000 bytes exceed the limit of 64 * 1024 = 65536.
    QTest::newRow("line over 64 KiB") << QStringLiteral("head -c 70000 /dev/zero | tr '\\\\0' 'y'")
                                      << QStringLiteral("longer than 64 KiB");
    QTest::newRow("NUL bytes") << QStringLiteral("printf '  0:01 It\\000em\\001'")
                               << QStringLiteral("not text");
}

void TestLogFollower::badLinesAreSkippedOnce()
{
    QFETCH(QString, bad);
    QFETCH(QString, told);
    shell(QStringLiteral(": > games.log"));
    follow();
    // The braces send both outputs through one redirection, and the added line feed ends the bad
    // line, so the good line after it starts afresh.
    const QString badLine = QStringLiteral("{ %1; printf '\\n'; } >> games.log").arg(bad);
    shell(badLine);
    shell(QStringLiteral("printf '  0:02 Item: 1 item_quad\\n' >> games.log"));
    shell(badLine);
    shell(QStringLiteral("printf '  0:03 Item: 2 item_quad\\n' >> games.log"));
    QTRY_COMPARE(lines_,
                 (QList<QByteArray>{"  0:02 Item: 1 item_quad", "  0:03 Item: 2 item_quad"}));
    // The last good line stands after both bad ones, so both have been passed by now, yet only the
    // first was told.
    QCOMPARE(problems_.size(), 1);
    QVERIFY2(problems_[0].contains(told), qPrintable(problems_[0]));
}

// Gives the tests an event loop, which their waits need, without a display.
QTEST_GUILESS_MAIN(TestLogFollower)
#include "tst_logfollower.moc"
