// CPU time of a board at work: a 20-row map loaded, the match started and every row counting,
// each row started again as soon as it is idle after its flash, for a number of seconds;
// against a bare Qt program updating one label once a second (bench_bareclock). Without
// --child it launches both in turn; --seconds N sets the measured time (60 by default).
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

int runBoard(int argc, char* argv[], int seconds)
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
    window.matchTimer().StartStopGlobalTimer();
    const int rows = window.vars().ItemCount;
    for (int i = 1; i <= rows; ++i)
        clickRow(window, i);

    // The coach: once a second, every row that is idle again is clicked.
    int restarts = 0;
    platform::PeriodicTimer coach(scheduler, 1000, [&] {
        for (int i = 1; i <= rows; ++i) {
            ItemRow& row = window.board().row(i);
            if (!row.timerItem->isRunning() && !row.timerFlash->isRunning() &&
                row.lblTimer->text() == QStringLiteral("00:00")) {
                clickRow(window, i);
                ++restarts;
            }
        }
    });
    coach.start();

    bench::PaintCounter paints(window);
    const double cpuStart = bench::cpuTimeMs();
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    std::printf("cpu_ms=%.3f\nhwm_kib=%ld\nrows=%d\nrestarts=%d\nmessages=%d\npaints=%d\n",
                bench::cpuTimeMs() - cpuStart, bench::peakMemoryKiB(), rows, restarts,
                dialogs.count(QStringLiteral("message")), paints.count());
    return 0;
}

int launch(int seconds)
{
    bench::TempFolder folder;
    const std::string map = folder.file("board20.txt");
    bench::writeFile(map, bench::boardMap(20, 5, {5, 10, 15, 20, 25, 30, 35}));
    const bench::Environment env{{"QT_QPA_PLATFORM", bench::qtPlatform()},
                                 {"TAVIK_BENCH_FOLDER", folder.path()}};
    const std::string secondsText = std::to_string(seconds);
    std::printf("measuring %d s each, platform %s\n", seconds, bench::qtPlatform().c_str());
    std::fflush(stdout);
    const auto tavik =
        bench::runChild(bench::executablePath(), {"--child", "--seconds", secondsText, map}, env);
    const auto bare = bench::runChild(bench::executableFolder() + "/bench_bareclock",
                                      {"--seconds", secondsText}, env);
    const bool ok = tavik.exitCode == 0 && bare.exitCode == 0 && tavik.number("rows") == 20 &&
                    tavik.number("messages") == 0 && tavik.number("restarts") > 0;
    if (!ok)
        std::fprintf(stderr, "a measured program failed:\n%s\n%s\n", tavik.output.c_str(),
                     bare.output.c_str());
    std::printf("Tavik: %.1f ms CPU (%.3f %% of one core), %d rows, %d restarts, %d paints; bare "
                "clock: %.1f ms CPU, %d paints\n",
                tavik.number("cpu_ms"), tavik.number("cpu_ms") / (seconds * 10.0),
                int(tavik.number("rows")), int(tavik.number("restarts")),
                int(tavik.number("paints")), bare.number("cpu_ms"), int(bare.number("paints")));
    const bool pass = bench::report({"CPU time, 20 rows counting for " + secondsText + " s",
                                     tavik.number("cpu_ms"), "ms", bare.number("cpu_ms"),
                                     "bare label clock", bench::Goal::RatioAtMost, 2, ok});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = bench::secondsArgument(argc, argv, 60);
    if (bench::hasFlag(argc, argv, "--child"))
        return runBoard(argc, argv, seconds);
    return launch(seconds);
}
