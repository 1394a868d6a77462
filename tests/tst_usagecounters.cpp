// The usage counters with two or more copies of the program on one settings file: starts and
// timed items add up, every other key is last-writer-wins.
//
// Started as "tst_usagecounters --copy FOLDER ROUNDS ITEMS" the program is one such copy: it
// opens and closes the main window on FOLDER ROUNDS times, timing ITEMS items in each run.

#include "board/MapLoader.h"
#include "core/modVars.h"
#include "platform/Dialogs.h"
#include "platform/IniProfile.h"
#include "platform/ProgramInfo.h"
#include "platform/Scheduler.h"
#include "platform/Twips.h"
#include "settings/IniSettings.h"
#include "settings/UsageCounters.h"
#include "settings/modIniFiles.h"
#include "support/Files.h"
#include "support/TestFixture.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <iostream>
#include <memory>

namespace
{

QString stored(const QString& section, const QString& key)
{
    return platform::readProfileString(iniFilePath(), section, key);
}
QString launched()
{
    return stored(QStringLiteral("Stats"), QStringLiteral("Launched"));
}
QString timedItems()
{
    return stored(QStringLiteral("Stats"), QStringLiteral("TimedItems"));
}

QByteArray settingsWithCounts(const QByteArray& launchedCount, const QByteArray& timedCount)
{
    return MainWindowFixture::settingsWith(
        "TimedItems", timedCount, MainWindowFixture::settingsWith("Launched", launchedCount));
}

// A second main window on the same program folder, as a second copy of the program.
struct SecondCopy {
    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<frmMain> window;

    SecondCopy()
    {
        window = std::make_unique<frmMain>(clock, dialogs);
        window->setEndProgram([] {});
    }
    void loadMap(const QString& path)
    {
        dialogs.fileAnswers.push_back(platform::ChosenFile{path, QStringLiteral("test.txt")});
        window->loader().mnuLoad_Click();
    }
    void click(const platform::Control& control)
    {
        const QPoint at = platform::twipsToPixelRect(control.geometry()).center().toPoint();
        QTest::mousePress(window.get(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(window.get(), Qt::LeftButton, {}, at);
    }
};

void useProgramFolder(const QString& folder)
{
    platform::overrideProgramFolder(folder);
    platform::overrideProgramBaseName(QStringLiteral("Tavik"));
}

const QByteArray ThreeRows = "Rail : 30\r\nQuad : 120\r\nMega : 35";

int runCopy(const QString& folder, int rounds, int items)
{
    useProgramFolder(folder);
    // Started: the test waits for this before it goes on.
    std::cout << "started" << std::endl;
    for (int round = 0; round < rounds; ++round) {
        platform::Scheduler clock;
        platform::ScriptedDialogs dialogs;
        frmMain window(clock, dialogs);
        // As in the program, the event loop runs until the close has written the settings.
        QEventLoop running;
        bool ended = false;
        window.setEndProgram([&] {
            ended = true;
            running.quit();
        });
        for (int i = 0; i < items; ++i)
            window.vars().TimedItemCount = incrementCounter(window.vars().TimedItemCount);
        window.close();
        if (!ended)
            running.exec();
    }
    return 0;
}

} // namespace

class TestUsageCounters : public QObject
{
    Q_OBJECT

private slots:
    void cleanup();
    void interleavedUpdatesAddUp_data();
    void interleavedUpdatesAddUp();
    void twoWindowsInOneFolder();
    void lockBesideTheFileItNames_data();
    void lockBesideTheFileItNames();
    void updateWaitsForAnotherCopysLock();
    void manyCopiesAtOnce();

private:
    QProcess* startCopy(const QString& folder, int rounds, int items);
};

void TestUsageCounters::cleanup()
{
    platform::overrideProgramFolder(QString());
    platform::overrideProgramBaseName(QString());
}

void TestUsageCounters::interleavedUpdatesAddUp_data()
{
    QTest::addColumn<QByteArray>("launchedBefore");
    QTest::addColumn<QByteArray>("timedBefore");
    QTest::addColumn<int>("timedByFirst");
    QTest::addColumn<int>("timedBySecond");
    QTest::addColumn<bool>("firstClosesFirst");
    QTest::addColumn<QString>("launchedAfter");
    QTest::addColumn<QString>("timedAfter");

    // Both copies read 41 and 10 before either writes: each adds its own start and items.
    QTest::newRow("closing in the order of starting")
        << QByteArray("41") << QByteArray("10") << 2 << 3 << true << "43"
        << "15";
    QTest::newRow("closing in the other order")
        << QByteArray("41") << QByteArray("10") << 2 << 3 << false << "43"
        << "15";
    QTest::newRow("a copy that timed nothing")
        << QByteArray("41") << QByteArray("10") << 0 << 3 << true << "43"
        << "13";
    QTest::newRow("the counters stop at 32767")
        << QByteArray("32766") << QByteArray("32760") << 5 << 5 << true << "32767"
        << "32767";
    QTest::newRow("missing counters count from 0")
        << QByteArray() << QByteArray() << 2 << 3 << false << "2"
        << "5";
}

void TestUsageCounters::interleavedUpdatesAddUp()
{
    QFETCH(QByteArray, launchedBefore);
    QFETCH(QByteArray, timedBefore);
    QFETCH(int, timedByFirst);
    QFETCH(int, timedBySecond);
    QFETCH(bool, firstClosesFirst);
    QFETCH(QString, launchedAfter);
    QFETCH(QString, timedAfter);
    QTemporaryDir dir;
    useProgramFolder(dir.path());
    QByteArray settings = "[Form]\r\nPosX=0\r\n[Stats]\r\n";
    if (!launchedBefore.isNull())
        settings += "Launched=" + launchedBefore + "\r\nTimedItems=" + timedBefore + "\r\n";
    QVERIFY(writeFileBytes(iniFilePath(), settings));

    Vars first;
    Vars second;
    readStartupKeys(first);
    readStartupKeys(second);
    QVERIFY(writeLaunchCount(first));
    QVERIFY(writeLaunchCount(second));
    QCOMPARE(launched(), launchedAfter);
    for (int i = 0; i < timedByFirst; ++i)
        first.TimedItemCount = incrementCounter(first.TimedItemCount);
    for (int i = 0; i < timedBySecond; ++i)
        second.TimedItemCount = incrementCounter(second.TimedItemCount);
    Vars& closesFirst = firstClosesFirst ? first : second;
    Vars& closesLast = firstClosesFirst ? second : first;
    QVERIFY(writeTimedItems(closesFirst));
    QVERIFY(writeTimedItems(closesLast));
    QCOMPARE(timedItems(), timedAfter);
    // A second update of the same copy has nothing new to add.
    QVERIFY(writeTimedItems(closesFirst));
    QVERIFY(writeLaunchCount(closesFirst));
    QCOMPARE(timedItems(), timedAfter);
    QCOMPARE(launched(), launchedAfter);
}

void TestUsageCounters::twoWindowsInOneFolder()
{
    MainWindowFixture first(settingsWithCounts("41", "10"));
    SecondCopy second;
    QCOMPARE(launched(), QStringLiteral("43"));

    first.loadMap(ThreeRows);
    first.startMatch();
    first.click(*first.row(1).lblItem);
    first.click(*first.row(2).lblItem);
    second.loadMap(QDir(first.folder()).filePath(QStringLiteral("test.txt")));
    second.click(second.window->lblMatchStatus());
    for (int i = 1; i <= 3; ++i)
        second.click(*second.window->board().row(i).lblItem);
    QCOMPARE(first.vars().TimedItemCount, 12);
    QCOMPARE(second.window->vars().TimedItemCount, 13);

    first.window().moveTwips(750, 450);
    first.vars().LastSeconds = 7;
    second.window->moveTwips(1500, 900);
    second.window->vars().LastSeconds = 9;
    first.window().close();
    second.window->close();

    QCOMPARE(timedItems(), QStringLiteral("15"));
    QCOMPARE(launched(), QStringLiteral("43"));
    // Everything else is what the copy that closed last had.
    QCOMPARE(stored(QStringLiteral("Form"), QStringLiteral("PosX")), QStringLiteral("1500"));
    QCOMPARE(stored(QStringLiteral("Options"), QStringLiteral("LastSeconds")), QStringLiteral("9"));
    second.window.reset();
}

void TestUsageCounters::lockBesideTheFileItNames_data()
{
    QTest::addColumn<bool>("linked");
    QTest::newRow("a plain settings file") << false;
    // Copies of the program in two folders may share one settings file through links.
    QTest::newRow("a link to the settings file") << true;
}

void TestUsageCounters::lockBesideTheFileItNames()
{
    QFETCH(bool, linked);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("shared/Tavik.ini"));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("shared")));
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("program")));
    QVERIFY(writeFileBytes(target, "[Stats]\r\nLaunched=1\r\n"));
    QString path = target;
    if (linked) {
        path = dir.filePath(QStringLiteral("program/Tavik.ini"));
        QVERIFY(QFile::link(target, path));
    }
    QCOMPARE(usagecounters::SettingsLock::lockPathOf(path),
             QFileInfo(target).canonicalFilePath() + QStringLiteral(".lock"));
    {
        const usagecounters::SettingsLock lock(path);
        QVERIFY(lock.isLocked());
        QVERIFY(QFile::exists(target + QStringLiteral(".lock")));
    }
    // Only there while an update runs.
    QVERIFY(!QFile::exists(target + QStringLiteral(".lock")));
}

QProcess* TestUsageCounters::startCopy(const QString& folder, int rounds, int items)
{
    auto* copy = new QProcess(this);
    copy->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    copy->start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--copy"), folder, QString::number(rounds), QString::number(items)});
    return copy;
}

void TestUsageCounters::updateWaitsForAnotherCopysLock()
{
    QTemporaryDir dir;
    useProgramFolder(dir.path());
    QVERIFY(writeFileBytes(iniFilePath(), settingsWithCounts("41", "10")));

    // This test is now another copy in the middle of an update.
    QLockFile lock(usagecounters::SettingsLock::lockPathOf(iniFilePath()));
    QVERIFY(lock.tryLock(0));
    QProcess* copy = startCopy(dir.path(), 1, 2);
    QVERIFY(copy->waitForReadyRead(30000));
    QTest::qWait(300);
    QCOMPARE(launched(), QStringLiteral("41"));
    QVERIFY(writeFileBytes(iniFilePath(), settingsWithCounts("100", "200")));
    lock.unlock();

    QVERIFY(copy->waitForFinished(30000));
    QCOMPARE(copy->exitCode(), 0);
    // The copy read the counts after the update it waited for.
    QCOMPARE(launched(), QStringLiteral("101"));
    QCOMPARE(timedItems(), QStringLiteral("202"));
}

void TestUsageCounters::manyCopiesAtOnce()
{
    constexpr int Copies = 6;
    constexpr int Rounds = 8;
    constexpr int Items = 3;
    QTemporaryDir dir;
    useProgramFolder(dir.path());
    QVERIFY(writeFileBytes(iniFilePath(), settingsWithCounts("41", "10")));

    // Every start and every close of one copy may fall between another copy's read and write
    // of the file, its whole-settings save included.
    QList<QProcess*> copies;
    for (int i = 0; i < Copies; ++i)
        copies << startCopy(dir.path(), Rounds, Items);
    for (QProcess* copy : copies) {
        QVERIFY(copy->waitForFinished(120000));
        QCOMPARE(copy->exitStatus(), QProcess::NormalExit);
        QCOMPARE(copy->exitCode(), 0);
    }
    QCOMPARE(launched(), QString::number(41 + Copies * Rounds));
    QCOMPARE(timedItems(), QString::number(10 + Copies * Rounds * Items));
    QFile file(iniFilePath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll().toLower();
    QCOMPARE(content.count("[stats]"), 1);
    QCOMPARE(content.count("timeditems="), 1);
    QCOMPARE(content.count("posx="), 1);
    QVERIFY(!QFile::exists(iniFilePath() + QStringLiteral(".lock")));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--copy"))
        return runCopy(args.at(2), args.at(3).toInt(), args.at(4).toInt());
    TestUsageCounters tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_usagecounters.moc"
