// The team view's cost to the window and its speed, side by side with the window alone, in one
// run: the time from a change to a browser on the feed (median, at most 50 ms), a click's
// repaint with 20 browsers connected against none (at most 1.2 times), and the window's idle
// wake-ups a minute with 20 browsers against none (at most one more per browser heartbeat).
// The browsers are a child process of WebSocket clients (--clients PORT N), so their own
// wake-ups are not the window's. --seconds N sets each idle span (60 by default), --clicks N
// the clicks timed in each run (300).
#include "clock/Scheduler.h"
#include "ini/IniProfile.h"
#include "support/Args.h"
#include "support/MapWriter.h"
#include "support/ProcessStats.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/ScriptedDialogs.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "teamview/HttpTeamViewServer.h"
#include "teamview/TeamView.h"
#include "timing/MatchTimer.h"
#include "timing/RowClicks.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSocketNotifier>
#include <QTcpServer>
#include <QTimer>
#include <QWebSocket>
#include <chrono>
#include <cstdio>
#include <memory>
#include <unistd.h>
#include <vector>

namespace
{
const int Browsers = 20;

double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(system_clock::now().time_since_epoch()).count();
}

// The browsers: N feeds that note how long each change took from the window to them. Prints
// "connected" once every one has its state, and the latencies' median when a line comes on
// standard input.
int runClients(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const int port = std::atoi(argv[2]);
    const int count = std::atoi(argv[3]);
    std::vector<std::unique_ptr<QWebSocket>> feeds;
    std::vector<double> latencies;
    int ready = 0;
    for (int i = 0; i < count; ++i) {
        feeds.push_back(std::make_unique<QWebSocket>());
        QObject::connect(
            feeds.back().get(), &QWebSocket::textMessageReceived, [&](const QString& text) {
                const double at = wallMs();
                const QJsonObject m = QJsonDocument::fromJson(text.toUtf8()).object();
                if (m.value(QStringLiteral("type")) == QStringLiteral("state")) {
                    if (++ready == count) {
                        std::printf("connected\n");
                        std::fflush(stdout);
                    }
                } else {
                    latencies.push_back(at - m.value(QStringLiteral("now")).toDouble());
                }
            });
        feeds.back()->open(QUrl(QStringLiteral("ws://127.0.0.1:%1/feed").arg(port)));
    }
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        std::printf("latency_median_ms=%.3f\nlatency_count=%zu\n", bench::median(latencies),
                    latencies.size());
        std::fflush(stdout);
        app.quit();
    });
    return app.exec();
}

struct Cost {
    double wakeupsPerMinute = 0;
    double cpuMsPerMinute = 0;
    double clickMs = 0;
    double turnMs = 0; // the click's whole turn: its paint and the work posted after it
};

// The window idle for the seconds given (nothing counts), then clicks on its rows, each
// painted at once as the event loop would paint it.
Cost measure(frmMain& window, int seconds, int clicks)
{
    Cost cost;
    bench::settle(500);
    const long w0 = bench::wakeups();
    const double c0 = bench::cpuTimeMs();
    QEventLoop idle;
    QTimer::singleShot(seconds * 1000, &idle, &QEventLoop::quit);
    idle.exec();
    cost.wakeupsPerMinute = double(bench::wakeups() - w0) * 60.0 / seconds;
    cost.cpuMsPerMinute = (bench::cpuTimeMs() - c0) * 60.0 / seconds;

    window.matchTimer().StartStopGlobalTimer();
    std::vector<double> times;
    std::vector<double> turns;
    const int rows = window.vars().ItemCount;
    for (int k = 0; k < clicks; ++k) {
        const int row = 1 + (k / 2) % rows;
        QElapsedTimer t;
        t.start();
        // A start, then a reset of the same row, as the coach's left and right buttons.
        window.rowClicks().rowMouse(row, platform::MouseAction::Release,
                                    k % 2 == 0 ? Qt::LeftButton : Qt::RightButton);
        window.repaint();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
        // The team view's message goes out after the paint, in the same turn.
        QCoreApplication::sendPostedEvents();
        turns.push_back(double(t.nsecsElapsed()) / 1e6);
        bench::settle(15);
    }
    window.matchTimer().StartStopGlobalTimer();
    window.matchTimer().EndOfMatch();
    cost.clickMs = bench::median(times);
    cost.turnMs = bench::median(turns);
    return cost;
}

void turnOn(frmMain& window, const bench::TempFolder& folder, int port, bool on)
{
    const std::string ini = folder.file("teamview.ini");
    bench::writeFile(ini, std::string("[TeamView]\r\nEnabled=") + (on ? "True" : "False") +
                              "\r\nPort=" + std::to_string(port) + "\r\n");
    window.teamView().readSettings(platform::ProfileFile(QString::fromStdString(ini)));
}

void printCost(const char* name, const Cost& cost)
{
    std::printf("%s: %.1f wakeups/min, %.1f ms CPU/min, click %.3f ms, its turn %.3f ms\n", name,
                cost.wakeupsPerMinute, cost.cpuMsPerMinute, cost.clickMs, cost.turnMs);
}
} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 4 && std::string(argv[1]) == "--clients")
        return runClients(argc, argv);
    bench::initProgramResources();
    const int seconds = bench::secondsArgument(argc, argv, 60);
    const int clicks = bench::positiveArgument(argc, argv, "--clicks", 300);
    QApplication app(argc, argv);
    bench::TempFolder folder;
    const std::string map = folder.file("bench.txt");
    bench::writeFile(
        map, ":Armour\r\nICO_RA RA : 25\r\nICO_YA YA : 25\r\n:Health\r\nICO_MH Mega : 35\r\n"
             ":Weapons\r\nICO_RL RL : 5\r\nICO_PG PG : 5\r\nICO_RG RG : 5\r\n");
    bench::ProgramWindow<platform::RealTimeScheduler, platform::ScriptedDialogs> program;
    frmMain& window = program.window;
    program.showSettled();
    program.loadMap(QString::fromStdString(map));
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const int port = probe.serverPort();
    probe.close();

    turnOn(window, folder, port, false);
    const Cost alone = measure(window, seconds, clicks);
    turnOn(window, folder, port, true);
    const bool listening = !window.teamView().address().isEmpty();
    const Cost none = measure(window, seconds, clicks);

    QProcess clients;
    clients.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    clients.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--clients"), QString::number(port), QString::number(Browsers)});
    bool connected = clients.waitForStarted(5000);
    QElapsedTimer waited;
    waited.start();
    while (connected && !clients.canReadLine() && waited.elapsed() < 10000)
        bench::settle(50);
    connected = connected && clients.readLine().trimmed() == "connected";
    const Cost twenty = measure(window, seconds, clicks);
    clients.write("report\n");
    double latency = -1;
    qint64 messages = 0;
    waited.restart();
    while (clients.state() != QProcess::NotRunning && waited.elapsed() < 10000) {
        bench::settle(50);
        while (clients.canReadLine()) {
            const QByteArray line = clients.readLine().trimmed();
            if (line.startsWith("latency_median_ms="))
                latency = line.mid(18).toDouble();
            else if (line.startsWith("latency_count="))
                messages = line.mid(14).toLongLong();
        }
    }
    clients.kill();
    clients.waitForFinished(2000);

    std::printf("listening=%d connected=%d messages=%lld\n", listening, connected,
                static_cast<long long>(messages));
    printCost("alone", alone);
    printCost("on, no browser", none);
    printCost("20 browsers", twenty);
    const bool valid = listening && connected && messages > 0;
    bool pass = true;
    pass &= bench::report({"teamview change to browser (median)", latency, "ms", 0, "",
                           bench::Goal::Below, 50, valid});
    pass &= bench::report({"teamview click repaint, 20 browsers", twenty.clickMs, "ms",
                           none.clickMs, "none connected", bench::Goal::RatioAtMost, 1.2, valid});
    pass &= bench::report({"teamview click repaint, on vs off", none.clickMs, "ms", alone.clickMs,
                           "team view off", bench::Goal::None, 0, valid});
    pass &= bench::report({"teamview click's whole turn, on vs off", none.turnMs, "ms",
                           alone.turnMs, "team view off", bench::Goal::None, 0, valid});
    const double heartbeats = Browsers * 60000.0 / HttpTeamViewServer::HeartbeatMs;
    pass &= bench::report({"teamview idle wakeups/min, 20 browsers", twenty.wakeupsPerMinute,
                           "/min", none.wakeupsPerMinute, "none connected", bench::Goal::Below,
                           none.wakeupsPerMinute + heartbeats + 1, valid});
    pass &= bench::report({"teamview idle wakeups/min, on vs off", none.wakeupsPerMinute, "/min",
                           alone.wakeupsPerMinute, "team view off", bench::Goal::None, 0, valid});
    return pass ? 0 : 1;
}
