#include "clock/Scheduler.h"

#include <QTest>
#include <vector>

using platform::PeriodicTimer;
using platform::Scheduler;

class TestScheduler : public QObject
{
    Q_OBJECT
private slots:
    void firstTickOneIntervalAfterStart();
    void startingARunningTimerChangesNothing();
    void stopDiscardsThePartialInterval();
    void ticksKeepTheirScheduleWhenLate();
    void tiesFireInStartOrder();
    void handlerMayStopOrDestroyItsTimer();
    void timerStartedInATickCountsFromThatTick();
    void ticksDueTogetherFireInOneTurn();
};

void TestScheduler::firstTickOneIntervalAfterStart()
{
    Scheduler clock;
    std::vector<std::int64_t> ticks;
    PeriodicTimer t(clock, 1000, [&] { ticks.push_back(clock.now()); });
    clock.advanceBy(250);
    t.start();
    clock.advanceBy(999);
    QVERIFY(ticks.empty());
    clock.advanceBy(1);
    clock.advanceBy(2000);
    QCOMPARE(ticks, (std::vector<std::int64_t>{1250, 2250, 3250}));
}

void TestScheduler::startingARunningTimerChangesNothing()
{
    // QTimer::start would restart the interval; a click on a counting row must not.
    Scheduler clock;
    int ticks = 0;
    PeriodicTimer t(clock, 1000, [&] { ++ticks; });
    t.start();
    clock.advanceBy(900);
    t.start();
    clock.advanceBy(100);
    QCOMPARE(ticks, 1);
}

void TestScheduler::stopDiscardsThePartialInterval()
{
    Scheduler clock;
    std::vector<std::int64_t> ticks;
    PeriodicTimer t(clock, 1000, [&] { ticks.push_back(clock.now()); });
    t.start();
    clock.advanceBy(700);
    t.stop();
    QVERIFY(!t.isRunning());
    clock.advanceBy(300);
    t.start();
    clock.advanceBy(1000);
    QCOMPARE(ticks, (std::vector<std::int64_t>{2000}));
}

void TestScheduler::ticksKeepTheirScheduleWhenLate()
{
    // A stalled event loop: every missed tick is still delivered, and the schedule after
    // them stays on the original grid, so a clock stays true to real time.
    Scheduler clock;
    std::vector<std::int64_t> ticks;
    PeriodicTimer t(clock, 333, [&] { ticks.push_back(clock.now()); });
    t.start();
    clock.advanceBy(1000);
    QCOMPARE(ticks, (std::vector<std::int64_t>{333, 666, 999}));
    clock.advanceBy(333);
    QCOMPARE(ticks.back(), 1332);
}

void TestScheduler::tiesFireInStartOrder()
{
    Scheduler clock;
    std::vector<int> order;
    PeriodicTimer a(clock, 500, [&] { order.push_back(1); });
    PeriodicTimer b(clock, 1000, [&] { order.push_back(2); });
    PeriodicTimer c(clock, 1000, [&] { order.push_back(3); });
    c.start();
    b.start();
    a.start();
    clock.advanceBy(1000);
    QCOMPARE(order, (std::vector<int>{1, 3, 2, 1}));
}

void TestScheduler::handlerMayStopOrDestroyItsTimer()
{
    Scheduler clock;
    int ticks = 0;
    auto owned = std::make_unique<PeriodicTimer>(clock, 100);
    owned->setOnTick([&] {
        ++ticks;
        owned.reset();
    });
    owned->start();
    PeriodicTimer selfStopping(clock, 100);
    selfStopping.setOnTick([&] {
        ++ticks;
        selfStopping.stop();
    });
    selfStopping.start();
    clock.advanceBy(1000);
    QCOMPARE(ticks, 2);
    QCOMPARE(clock.runningCount(), std::size_t(0));
}

void TestScheduler::timerStartedInATickCountsFromThatTick()
{
    Scheduler clock;
    std::vector<std::int64_t> flashes;
    PeriodicTimer flash(clock, 333, [&] { flashes.push_back(clock.now()); });
    PeriodicTimer countdown(clock, 1000);
    countdown.setOnTick([&] {
        countdown.stop();
        flash.start();
    });
    countdown.start();
    clock.advanceBy(1700);
    QCOMPARE(flashes, (std::vector<std::int64_t>{1333, 1666}));
}

void TestScheduler::ticksDueTogetherFireInOneTurn()
{
    // Rows clicked in the same millisecond tick together: one turn fires them all, in due
    // order, so they are painted once; a timer behind by several ticks gets one of them.
    Scheduler clock;
    std::vector<std::pair<int, std::int64_t>> ticks;
    PeriodicTimer a(clock, 100, [&] { ticks.emplace_back(1, clock.now()); });
    PeriodicTimer b(clock, 100, [&] { ticks.emplace_back(2, clock.now()); });
    PeriodicTimer fast(clock, 40, [&] { ticks.emplace_back(3, clock.now()); });
    a.start();
    b.start();
    fast.start();
    QCOMPARE(clock.fireDueOncePerTimer(99), 1);
    QCOMPARE(clock.fireDueOncePerTimer(120), 3);
    using Ticks = std::vector<std::pair<int, std::int64_t>>;
    QCOMPARE(ticks, (Ticks{{3, 40}, {3, 80}, {1, 100}, {2, 100}}));
    // The fast timer's tick due at 120 waited for this turn; nothing else is due.
    QCOMPARE(clock.fireDueOncePerTimer(120), 1);
    QCOMPARE(clock.fireDueOncePerTimer(120), 0);
    QCOMPARE(ticks.back(), (std::pair<int, std::int64_t>{3, 120}));
}

QTEST_APPLESS_MAIN(TestScheduler)
#include "tst_scheduler.moc"
