// The usage counters with two or more copies of the program on one settings file: starts and
// timed items add up, every other key is last-writer-wins.
//
// Started as "tst_usagecounters --copy FOLDER ROUNDS ITEMS" the program is one such copy: it
// opens and closes the main window on FOLDER ROUNDS times, timing ITEMS items in each run.
// Started as "tst_usagecounters --hold LOCKFILE" it is a copy in the middle of an update that
// does not end: it holds the lock until its standard input closes.

#include "app/Services.h"
#include "board/MapLoader.h"
#include "clock/Scheduler.h"
#include "controls/Twips.h"
#include "core/modVars.h"
#include "ini/IniProfile.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "settings/IniSettings.h"
#include "settings/UsageCounters.h"
#include "settings/modIniFiles.h"
#include "support/Files.h"
#include "support/ScriptedDialogs.h"
#include "support/TestFixture.h"

#include "support/UnprivilegedScope.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>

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

// The start's and the close's updates as the window makes them, each done before it returns
// (the lock is free).
void storeStart(Vars& vars)
{
    QVERIFY(!updateLaunchCount(vars)->isPending());
}
void storeClose(Vars& vars)
{
    bool ended = false;
    const auto close = updateClosingSettings(vars, QPoint(150, 300), [&] { ended = true; });
    QVERIFY(ended);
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
        window = std::make_unique<frmMain>(clock, dialogs, programServices());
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
        frmMain window(clock, dialogs, programServices());
        for (int i = 0; i < items; ++i)
            window.vars().TimedItemCount = incrementCounter(window.vars().TimedItemCount);
        // As in the program: the application runs until the close has written the settings
        // and ended it.
        window.show();
        QTimer::singleShot(0, &window, &QWidget::close);
        QApplication::exec();
    }
    return 0;
}

int runHolder(const QString& lockPath)
{
    QLockFile lock(lockPath);
    if (!lock.tryLock(30000))
        return 1;
    std::cout << "locked" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    return 0;
}

// What is in the lock's place when the counters are updated.
enum class LockPlace {
    Free,
    HeldByAnotherCopy,
    Folder,
    LinkToNothing,
    UnreadableFile,
    UnwritableFolder,
};

// The program's messages about the lock of the usage counters, counted; every other message
// goes on as usual.
class LockMessages
{
public:
    LockMessages() : previous_(qInstallMessageHandler(&LockMessages::handle)) { current_ = this; }
    ~LockMessages()
    {
        qInstallMessageHandler(previous_);
        current_ = nullptr;
    }
    LockMessages(const LockMessages&) = delete;
    LockMessages& operator=(const LockMessages&) = delete;

    int count = 0;
    QString last;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (current_ && text.startsWith(QLatin1String("Tavik: usage counters:"))) {
            ++current_->count;
            current_->last = text;
        } else if (current_ && current_->previous_) {
            current_->previous_(type, context, text);
        }
    }

    static inline LockMessages* current_ = nullptr;
    QtMessageHandler previous_;
};

// Generous bounds, not speed targets: far below the waits that these replace (a blocking
// second, and ten seconds), far above what a loaded machine needs otherwise.
constexpr qint64 StallBoundMs = 900;
constexpr qint64 UpdateBoundMs = 6000;

// How the event loop ran while the test waited on it.
struct LoopRun {
    qint64 elapsedMs = 0;
    // The longest time between two turns of a 5 ms timer, until the wait is over. The write that
    // ends an update is not counted: a busy disk can stretch it.
    qint64 longestGapMs = 0;
};

// Runs the event loop until done() or the deadline.
LoopRun runLoopUntil(const std::function<bool()>& done, int deadlineMs)
{
    LoopRun run;
    QElapsedTimer timer;
    timer.start();
    qint64 lastTurn = 0;
    QTimer turn;
    turn.setTimerType(Qt::PreciseTimer);
    turn.setInterval(5);
    QObject::connect(&turn, &QTimer::timeout, [&] {
        // A turn served in the same pass as the final write would count that write.
        if (done())
            return;
        const qint64 now = timer.elapsed();
        run.longestGapMs = std::max(run.longestGapMs, now - lastTurn);
        lastTurn = now;
    });
    turn.start();
    const QDeadlineTimer deadline(deadlineMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    run.elapsedMs = timer.elapsed();
    return run;
}

// The window's thread kept turning all along, as a window that answers does: a wait for the
// lock on it would leave a second without a turn.
bool keptTurning(const LoopRun& run)
{
    return run.longestGapMs < StallBoundMs;
}

QByteArray describe(const LoopRun& run)
{
    return "the event loop stood still for " + QByteArray::number(run.longestGapMs) + " ms of " +
           QByteArray::number(run.elapsedMs);
}

} // namespace

Q_DECLARE_METATYPE(LockPlace)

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
    void noWaitAndNoCountLost_data();
    void noWaitAndNoCountLost();
    void windowNeverWaitsForTheLock_data();
    void windowNeverWaitsForTheLock();

private:
    QProcess* startCopy(const QString& folder, int rounds, int items);
    QProcess* holdLock(const QString& lockPath);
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
    storeStart(first);
    storeStart(second);
    QCOMPARE(launched(), launchedAfter);
    for (int i = 0; i < timedByFirst; ++i)
        first.TimedItemCount = incrementCounter(first.TimedItemCount);
    for (int i = 0; i < timedBySecond; ++i)
        second.TimedItemCount = incrementCounter(second.TimedItemCount);
    Vars& closesFirst = firstClosesFirst ? first : second;
    Vars& closesLast = firstClosesFirst ? second : first;
    storeClose(closesFirst);
    storeClose(closesLast);
    QCOMPARE(timedItems(), timedAfter);
    // A second update of the same copy has nothing new to add.
    storeClose(closesFirst);
    storeStart(closesFirst);
    QCOMPARE(timedItems(), timedAfter);
    QCOMPARE(launched(), launchedAfter);
}

void TestUsageCounters::twoWindowsInOneFolder()
{
    MainWindowFixture first(settingsWithCounts("41", "10"));
    SecondCopy second;
    QVERIFY(showUntilFirstPaintDone(first.window()));
    QVERIFY(showUntilFirstPaintDone(*second.window));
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

QProcess* TestUsageCounters::holdLock(const QString& lockPath)
{
    auto* holder = new QProcess(this);
    holder->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    holder->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold"), lockPath});
    if (!holder->waitForReadyRead(30000) || !holder->readAll().startsWith("locked"))
        return nullptr;
    return holder;
}

void TestUsageCounters::noWaitAndNoCountLost_data()
{
    QTest::addColumn<LockPlace>("place");
    // In the one message about the lock; none when empty.
    QTest::addColumn<QString>("reason");
    // Whether the start is in the file once start-up is done, and the close's counts once the
    // close is done; the next update after the lock is fixed always has them all.
    QTest::addColumn<bool>("startStored");
    QTest::addColumn<bool>("closeStored");

    QTest::newRow("the lock is free") << LockPlace::Free << QString() << true << true;
    // The start is left for the next update; the ending program writes without the lock.
    QTest::newRow("another running copy holds the lock")
        << LockPlace::HeldByAnotherCopy << QString() << false << true;
    QTest::newRow("a folder in the lock's place")
        << LockPlace::Folder << QStringLiteral("it is a folder") << true << true;
    QTest::newRow("a link to nothing in the lock's place")
        << LockPlace::LinkToNothing << QStringLiteral("it is a link to nothing") << true << true;
    QTest::newRow("an unreadable file in the lock's place")
        << LockPlace::UnreadableFile << QStringLiteral("it cannot be read") << true << true;
    // Nothing can be written there at all, the settings file included.
    QTest::newRow("the folder cannot be written")
        << LockPlace::UnwritableFolder << QStringLiteral("its folder cannot be written") << false
        << false;
}

void TestUsageCounters::noWaitAndNoCountLost()
{
    QFETCH(LockPlace, place);
    QFETCH(QString, reason);
    QFETCH(bool, startStored);
    QFETCH(bool, closeStored);
    QTemporaryDir dir;
    useProgramFolder(dir.path());
    QVERIFY(writeFileBytes(iniFilePath(), settingsWithCounts("41", "10")));
    const QString lockPath = usagecounters::SettingsLock::lockPathOf(iniFilePath());

    QProcess* holder = nullptr;
    switch (place) {
    case LockPlace::Free:
        break;
    case LockPlace::HeldByAnotherCopy:
        holder = holdLock(lockPath);
        QVERIFY(holder);
        break;
    case LockPlace::Folder:
        QVERIFY(QDir().mkdir(lockPath));
        break;
    case LockPlace::LinkToNothing:
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("gone")), lockPath));
        break;
    case LockPlace::UnreadableFile:
        QVERIFY(writeFileBytes(lockPath, "12345\nTavik\nelsewhere\n"));
        QVERIFY(QFile::setPermissions(lockPath, {}));
        break;
    case LockPlace::UnwritableFolder:
        QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        break;
    }
    LockMessages messages;
    Vars vars;
    {
        std::optional<UnprivilegedScope> asUser;
        if (place == LockPlace::UnreadableFile || place == LockPlace::UnwritableFolder) {
            asUser.emplace(dir.path());
            QVERIFY2(asUser->ok(), "cannot act as the user nobody in the test folder");
        }
        readStartupKeys(vars);

        // Start-up: the window's thread is never held up, the lock is waited for a second at
        // most, and a start not stored now is still to be stored.
        const bool held = place == LockPlace::HeldByAnotherCopy;
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<usagecounters::LockedUpdate> start = updateLaunchCount(vars);
        if (held) {
            QVERIFY2(timer.elapsed() < StallBoundMs, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(start->isPending());
        }
        const LoopRun startRun =
            runLoopUntil([&] { return !start->isPending(); }, UpdateBoundMs + 1000);
        QVERIFY2(!start->isPending(), "start-up still waits for the lock");
        QVERIFY2(timer.elapsed() < UpdateBoundMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(keptTurning(startRun), describe(startRun));
        QCOMPARE(launched(), startStored ? QStringLiteral("42") : QStringLiteral("41"));
        QCOMPARE(usagecounters::startIsUnstored(vars), !startStored);

        // The close, with three items timed.
        for (int i = 0; i < 3; ++i)
            vars.TimedItemCount = incrementCounter(vars.TimedItemCount);
        bool ended = false;
        timer.restart();
        std::unique_ptr<usagecounters::LockedUpdate> close =
            updateClosingSettings(vars, QPoint(150, 300), [&] { ended = true; });
        if (held) {
            QVERIFY2(timer.elapsed() < StallBoundMs, qPrintable(QString::number(timer.elapsed())));
            QVERIFY(!ended);
        }
        const LoopRun closeRun = runLoopUntil([&] { return ended; }, UpdateBoundMs + 1000);
        QVERIFY2(ended, "the close still waits for the lock");
        QVERIFY2(timer.elapsed() < UpdateBoundMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY2(keptTurning(closeRun), describe(closeRun));
        QCOMPARE(launched(), closeStored ? QStringLiteral("42") : QStringLiteral("41"));
        QCOMPARE(timedItems(), closeStored ? QStringLiteral("13") : QStringLiteral("10"));
    }

    // Once the lock is free again, the next update stores what is left, and nothing twice.
    if (holder) {
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
    }
    QVERIFY(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner));
    if (QFileInfo(lockPath).isDir())
        QVERIFY(QDir().rmdir(lockPath));
    else if (QFileInfo(lockPath).isSymLink() || QFileInfo::exists(lockPath))
        QVERIFY(QFile::remove(lockPath));
    storeClose(vars);
    QCOMPARE(launched(), QStringLiteral("42"));
    QCOMPARE(timedItems(), QStringLiteral("13"));

    // Said once, naming the lock file and why, however often the lock was tried.
    QCOMPARE(messages.count, reason.isEmpty() ? 0 : 1);
    if (!reason.isEmpty()) {
        QVERIFY2(messages.last.contains(QDir::toNativeSeparators(lockPath)),
                 qPrintable(messages.last));
        QVERIFY2(messages.last.contains(reason), qPrintable(messages.last));
    }
}

void TestUsageCounters::windowNeverWaitsForTheLock_data()
{
    QTest::addColumn<LockPlace>("place");
    QTest::addColumn<QString>("launchedAfterStart");
    QTest::addColumn<int>("messages");
    // The start waits for the next update, the close; a lock that cannot be made is said once.
    QTest::newRow("another running copy holds the lock")
        << LockPlace::HeldByAnotherCopy << QStringLiteral("41") << 0;
    QTest::newRow("a folder in the lock's place") << LockPlace::Folder << QStringLiteral("42") << 1;
}

void TestUsageCounters::windowNeverWaitsForTheLock()
{
    QFETCH(LockPlace, place);
    QFETCH(QString, launchedAfterStart);
    QFETCH(int, messages);
    QTemporaryDir dir;
    useProgramFolder(dir.path());
    QVERIFY(writeFileBytes(iniFilePath(), settingsWithCounts("41", "10")));
    const QString lockPath = usagecounters::SettingsLock::lockPathOf(iniFilePath());
    QProcess* holder = nullptr;
    if (place == LockPlace::HeldByAnotherCopy) {
        holder = holdLock(lockPath);
        QVERIFY(holder);
    } else {
        QVERIFY(QDir().mkdir(lockPath));
    }
    LockMessages said;

    // The window is there at once and answers while the start's update waits.
    const bool held = place == LockPlace::HeldByAnotherCopy;
    QElapsedTimer timer;
    timer.start();
    auto copy = std::make_unique<SecondCopy>();
    QVERIFY2(timer.elapsed() < (held ? StallBoundMs : UpdateBoundMs),
             qPrintable(QString::number(timer.elapsed())));
    copy->window->show();
    QVERIFY(QTest::qWaitForWindowExposed(copy->window.get()));
    const LoopRun running = runLoopUntil([] { return false; }, 1500);
    QVERIFY2(keptTurning(running), describe(running));
    QCOMPARE(launched(), launchedAfterStart);
    QCOMPARE(copy->window->vars().LaunchCount, 42);

    // The close hides the window at once and ends the program within the bound, with the start
    // and the timed items written.
    copy->window->vars().TimedItemCount = 12;
    bool ended = false;
    copy->window->setEndProgram([&] { ended = true; });
    timer.restart();
    copy->window->close();
    QVERIFY(!copy->window->isVisible());
    if (held) {
        QVERIFY2(timer.elapsed() < StallBoundMs, qPrintable(QString::number(timer.elapsed())));
        QVERIFY(!ended);
    }
    const LoopRun closing = runLoopUntil([&] { return ended; }, UpdateBoundMs + 1000);
    QVERIFY2(ended, "the close still waits for the lock");
    QVERIFY2(timer.elapsed() < UpdateBoundMs, qPrintable(QString::number(timer.elapsed())));
    QVERIFY2(keptTurning(closing), describe(closing));
    QCOMPARE(launched(), QStringLiteral("42"));
    QCOMPARE(timedItems(), QStringLiteral("12"));
    copy.reset();
    QCOMPARE(said.count, messages);

    // Once the lock is free again, the next start is counted at once.
    if (holder) {
        holder->closeWriteChannel();
        QVERIFY(holder->waitForFinished(30000));
    } else {
        QVERIFY(QDir().rmdir(lockPath));
    }
    SecondCopy next;
    QVERIFY(showUntilFirstPaintDone(*next.window));
    QCOMPARE(launched(), QStringLiteral("43"));
}

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args.at(1) == QLatin1String("--copy"))
        return runCopy(args.at(2), args.at(3).toInt(), args.at(4).toInt());
    if (args.size() == 3 && args.at(1) == QLatin1String("--hold"))
        return runHolder(args.at(2));
    TestUsageCounters tests;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tests, argc, argv);
}

#include "tst_usagecounters.moc"
