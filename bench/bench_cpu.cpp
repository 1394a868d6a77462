// CPU time of a board at work and at rest, each against a baseline measured in the same run:
// - 20 rows counting (a 20-row map, the match started, every row started and started again as
//   soon as it is idle after its flash) against a bare Qt program updating one label once a
//   second (bench_bareclock);
// - one row counting on boards of 5, 1000 and 32000 rows, against the 5-row board: what a
//   paint costs must not grow with the board;
// - idle (a map loaded, nothing counting) against an empty frameless window, CPU time and
//   wakeups per minute.
// Without --child it launches every measured program at once (each figure is a process's own
// CPU time) and waits for them; --seconds N sets the measured time (60 by default).
#include "board/MapLoader.h"
#include "board/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/Scheduler.h"
#include "support/Args.h"
#include "support/BenchFolder.h"
#include "support/Child.h"
#include "support/MapWriter.h"
#include "support/PaintCounter.h"
#include "support/ProcessStats.h"
#include "support/Report.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "timing/MatchTimer.h"
#include "timing/RowClicks.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <cstring>

static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace
{

void clickRow(frmMain& window, int i)
{
    window.rowClicks().rowMouse(i, platform::MouseAction::Press, Qt::LeftButton);
    window.rowClicks().rowMouse(i, platform::MouseAction::Release, Qt::LeftButton);
}

int argumentAfter(int argc, char* argv[], const char* flag, int fallback)
{
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], flag) == 0)
            return std::atoi(argv[i + 1]);
    return fallback;
}

// The first `counting` rows count, each started again by the coach once it is idle; with
// counting 0 nothing runs, not even the match clock.
int runBoard(int argc, char* argv[], int seconds, int counting)
{
    initResources();
    QApplication app(argc, argv);
    bench::useBenchFolder();
    const QString map = QString::fromLocal8Bit(argv[argc - 1]);
    platform::RealTimeScheduler scheduler;
    platform::ScriptedDialogs dialogs;
    frmMain window(scheduler, dialogs);
    window.show();
    bench::settle();
    window.loader().loadMapFile(map, QFileInfo(map).fileName());
    const int rows = window.vars().ItemCount;
    counting = std::min(counting, rows);
    if (counting > 0)
        window.matchTimer().StartStopGlobalTimer();
    for (int i = 1; i <= counting; ++i)
        clickRow(window, i);
    // The first paint of a big board is not part of what is measured.
    bench::settle();

    // The coach: once a second, every counting row that is idle again is clicked.
    int restarts = 0;
    platform::PeriodicTimer coach(scheduler, 1000, [&] {
        for (int i = 1; i <= counting; ++i) {
            ItemRow& row = window.board().row(i);
            if (!row.timerItem->isRunning() && !row.timerFlash->isRunning() &&
                row.lblTimer->text() == QStringLiteral("00:00")) {
                clickRow(window, i);
                ++restarts;
            }
        }
    });
    if (counting > 0)
        coach.start();

    bench::PaintCounter paints(window);
    const double cpuStart = bench::cpuTimeMs();
    const long wakeStart = bench::wakeups();
    // Read before quitting: closing the window writes the settings file, which is not counted.
    double cpuMs = 0;
    long wakes = 0;
    QTimer::singleShot(seconds * 1000, &app, [&] {
        cpuMs = bench::cpuTimeMs() - cpuStart;
        wakes = bench::wakeups() - wakeStart;
        QCoreApplication::quit();
    });
    app.exec();
    std::printf("cpu_ms=%.3f\nwakeups=%ld\nhwm_kib=%ld\nrows=%d\nrestarts=%d\nmessages=%d\n"
                "paints=%d\npixels=%lld\n",
                cpuMs, wakes, bench::peakMemoryKiB(), rows, restarts,
                dialogs.count(QStringLiteral("message")), paints.count(), paints.pixels());
    return 0;
}

struct Board {
    std::string name;
    std::string map;
    int rows;
    int counting;
    bench::ChildResult result;

    bool ok() const
    {
        return result.exitCode == 0 && result.number("rows") == rows &&
               result.number("messages") == 0 && (counting == 0 || result.number("restarts") > 0);
    }
    double perSecond(int seconds) const { return result.number("cpu_ms") / seconds; }
};

int launch(int seconds)
{
    bench::TempFolder folder;
    const bench::Environment env{{"QT_QPA_PLATFORM", bench::qtPlatform()},
                                 {"TAVIK_BENCH_FOLDER", folder.path()}};
    const std::string secondsText = std::to_string(seconds);
    const std::string self = bench::executablePath();
    const std::string bin = bench::executableFolder();
    // The first window writes the settings file, which every later one only reads.
    bench::runChild(bin + "/bench_barewindow", {}, env);
    // The 32000-row board has few headers: each line of a map counts, and 32767 is the most.
    bench::writeFile(folder.file("board5.txt"), bench::boardMap(5, 5, {25}));
    bench::writeFile(folder.file("board20.txt"),
                     bench::boardMap(20, 5, {5, 10, 15, 20, 25, 30, 35}));
    bench::writeFile(folder.file("board1000.txt"), bench::boardMap(1000, 20, {25}));
    bench::writeFile(folder.file("board32000.txt"), bench::boardMap(32000, 1000, {25}));

    std::vector<Board> boards{
        {"20 rows counting", folder.file("board20.txt"), 20, 20, {}},
        {"1 row counting, 5 rows", folder.file("board5.txt"), 5, 1, {}},
        {"1 row counting, 1000 rows", folder.file("board1000.txt"), 1000, 1, {}},
        {"1 row counting, 32000 rows", folder.file("board32000.txt"), 32000, 1, {}},
        {"idle", folder.file("board20.txt"), 20, 0, {}}};
    std::vector<bench::ChildJob> jobs;
    for (const Board& b : boards)
        jobs.push_back(
            {self,
             {"--child", "--seconds", secondsText, "--counting", std::to_string(b.counting), b.map},
             env});
    jobs.push_back({bin + "/bench_bareclock", {"--seconds", secondsText}, env});
    jobs.push_back({bin + "/bench_barewindow", {"--idle", secondsText}, env});
    std::printf("measuring %d s, all programs at once, platform %s\n", seconds,
                bench::qtPlatform().c_str());
    std::fflush(stdout);
    const auto results = bench::runChildren(jobs);
    for (std::size_t i = 0; i < boards.size(); ++i)
        boards[i].result = results[i];
    const bench::ChildResult& clock = results[boards.size()];
    const bench::ChildResult& empty = results[boards.size() + 1];
    const bool clockOk = clock.exitCode == 0 && clock.has("cpu_ms");
    const bool emptyOk = empty.exitCode == 0 && empty.has("cpu_ms");

    for (const Board& b : boards) {
        const auto& r = b.result;
        if (!b.ok())
            std::fprintf(stderr, "%s failed:\n%s\n", b.name.c_str(), r.output.c_str());
        const double paints = std::max(1.0, r.number("paints"));
        std::printf("%s: %.1f ms CPU, %d wakeups, %d restarts, %d paints of %.0f pixels each on "
                    "average, %.3f ms CPU per paint, peak %.1f MiB\n",
                    b.name.c_str(), r.number("cpu_ms"), int(r.number("wakeups")),
                    int(r.number("restarts")), int(r.number("paints")), r.number("pixels") / paints,
                    r.number("cpu_ms") / paints, r.number("hwm_kib") / 1024.0);
    }
    if (!clockOk || !emptyOk)
        std::fprintf(stderr, "a baseline failed:\n%s\n%s\n", clock.output.c_str(),
                     empty.output.c_str());
    std::printf("bare clock: %.1f ms CPU, %d wakeups, %d paints of %.0f pixels each; empty "
                "window: %.1f ms CPU, %d wakeups\n",
                clock.number("cpu_ms"), int(clock.number("wakeups")), int(clock.number("paints")),
                clock.number("pixels") / std::max(1.0, clock.number("paints")),
                empty.number("cpu_ms"), int(empty.number("wakeups")));

    using bench::Goal;
    const std::string on = ", " + bench::qtPlatform();
    const Board& all = boards[0];
    const Board& small = boards[1];
    const Board& idle = boards[4];
    bool pass = true;
    pass &= bench::report({"CPU per second, 20 rows counting" + on, all.perSecond(seconds), "ms",
                           clock.number("cpu_ms") / seconds, "bare one-label clock",
                           Goal::RatioAtMost, 10, all.ok() && clockOk});
    bench::report({"CPU per second, 1 row counting, 5-row board" + on, small.perSecond(seconds),
                   "ms", clock.number("cpu_ms") / seconds, "bare one-label clock", Goal::None, 0,
                   small.ok() && clockOk});
    bench::report({"CPU per second, 1 row counting, 1000-row board" + on,
                   boards[2].perSecond(seconds), "ms", small.perSecond(seconds), "5-row board",
                   Goal::None, 0, boards[2].ok() && small.ok()});
    pass &= bench::report({"CPU per second, 1 row counting, 32000-row board" + on,
                           boards[3].perSecond(seconds), "ms", small.perSecond(seconds),
                           "5-row board", Goal::RatioAtMost, 1.2, boards[3].ok() && small.ok()});
    const double minutes = seconds / 60.0;
    pass &= bench::report({"CPU per minute, idle with a map" + on,
                           idle.result.number("cpu_ms") / minutes, "ms",
                           empty.number("cpu_ms") / minutes, "empty frameless window", Goal::Below,
                           2, idle.ok() && emptyOk});
    pass &= bench::report({"wakeups per minute, idle with a map" + on,
                           idle.result.number("wakeups") / minutes, "",
                           empty.number("wakeups") / minutes, "empty frameless window", Goal::Below,
                           3, idle.ok() && emptyOk});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = bench::secondsArgument(argc, argv, 60);
    if (bench::hasFlag(argc, argv, "--child"))
        return runBoard(argc, argv, seconds, argumentAfter(argc, argv, "--counting", 20));
    return launch(seconds);
}
