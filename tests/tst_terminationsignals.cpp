// The bridge that turns termination signals into events of the event loop.

#include "platform/TerminationSignals.h"

#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <csignal>

namespace
{
std::atomic<int> earlierHandlerRan{0};
extern "C" void earlierHandler(int)
{
    ++earlierHandlerRan;
}
} // namespace

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void eachSignalArrivesInTheEventLoop_data();
    void eachSignalArrivesInTheEventLoop();
    void ignoredSignalStaysIgnored();
    void earlierHandlerComesBack();
    void oneBridgeAtATime();
};

void TestTerminationSignals::init()
{
    for (int s : {SIGTERM, SIGINT, SIGHUP})
        std::signal(s, SIG_DFL);
}

void TestTerminationSignals::cleanup()
{
    init();
}

void TestTerminationSignals::eachSignalArrivesInTheEventLoop_data()
{
    QTest::addColumn<int>("signalNumber");
    QTest::newRow("SIGTERM") << int(SIGTERM);
    QTest::newRow("SIGINT") << int(SIGINT);
    QTest::newRow("SIGHUP") << int(SIGHUP);
}

void TestTerminationSignals::eachSignalArrivesInTheEventLoop()
{
    QFETCH(int, signalNumber);
    platform::TerminationSignals bridge;
    QVERIFY(bridge.isActive());
    QSignalSpy spy(&bridge, &platform::TerminationSignals::received);
    // Two at once, as a logout and a kill may come together: each is reported, none is lost
    // and none ends the program.
    std::raise(signalNumber);
    std::raise(signalNumber);
    QCOMPARE(spy.count(), 0);
    QTRY_COMPARE(spy.count(), 2);
    QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    QCOMPARE(spy.at(1).at(0).toInt(), signalNumber);
}

void TestTerminationSignals::ignoredSignalStaysIgnored()
{
    // A program started with nohup keeps running when its terminal closes.
    std::signal(SIGHUP, SIG_IGN);
    platform::TerminationSignals bridge;
    QSignalSpy spy(&bridge, &platform::TerminationSignals::received);
    std::raise(SIGHUP);
    std::raise(SIGTERM);
    QTRY_COMPARE(spy.count(), 1);
    QTest::qWait(50);
    QCOMPARE(spy.count(), 1);
    QCOMPARE(spy.at(0).at(0).toInt(), int(SIGTERM));
}

void TestTerminationSignals::earlierHandlerComesBack()
{
    earlierHandlerRan = 0;
    std::signal(SIGTERM, earlierHandler);
    {
        platform::TerminationSignals bridge;
        QSignalSpy spy(&bridge, &platform::TerminationSignals::received);
        std::raise(SIGTERM);
        QTRY_COMPARE(spy.count(), 1);
        QCOMPARE(earlierHandlerRan.load(), 0);
    }
    std::raise(SIGTERM);
    QCOMPARE(earlierHandlerRan.load(), 1);
}

void TestTerminationSignals::oneBridgeAtATime()
{
    auto first = std::make_unique<platform::TerminationSignals>();
    QVERIFY(first->isActive());
    {
        platform::TerminationSignals second;
        QVERIFY(!second.isActive());
    }
    // The second one going must leave the first one's handlers in place.
    QSignalSpy spy(first.get(), &platform::TerminationSignals::received);
    std::raise(SIGINT);
    QTRY_COMPARE(spy.count(), 1);
    first.reset();
    platform::TerminationSignals again;
    QVERIFY(again.isActive());
}

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
