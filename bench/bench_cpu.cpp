// CPU time of a board at work and at rest, each against a baseline measured in the same run:
// - 20 rows counting (a 20-row map, the match started, every row started and started again
//   once it is idle after its flash) against a bare Qt program updating one label once a
//   second (bench_bareclock): the rows clicked one after another at random phases, as a coach
//   clicks them, so that each row's ticks fall in a millisecond of their own; and, beside it,
//   all of them clicked in the same millisecond, so that their ticks coincide;
//   for the floor, the bare clock with 20 more labels, each changing on a timer of its own
//   started at a random phase (bench_bareclock --labels 20);
// - one row counting on boards of 5, 1000 and 32000 rows, against the 5-row board: what a
//   paint costs must not grow with the board;
// - idle (a map loaded, nothing counting) against an empty frameless window, CPU time and
//   wakeups per minute.
// Without --child it launches every busy program at once (each figure is a process's own CPU
// time) and waits for them, in rounds (--rounds N, 3 by default), then the two idle ones
// together, and takes the medians; --seconds N sets the measured time of a round (60 by
// default).
#include "clock/Scheduler.h"
#include "platform/Dialogs.h"
#include "support/Args.h"
#include "support/BenchFolder.h"
#include "support/Child.h"
#include "support/MapWriter.h"
#include "support/PaintCounter.h"
#include "support/ProcessStats.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/ScriptedDialogs.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "timing/MatchTimer.h"
#include "timing/RowClicks.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>

namespace
{

void clickRow(frmMain& window, int i)
{
    window.rowClicks().rowMouse(i, platform::MouseAction::Press, Qt::LeftButton);
    window.rowClicks().rowMouse(i, platform::MouseAction::Release, Qt::LeftButton);
}

// The first `counting` rows count, each started again by the coach once it is idle; with
// counting 0 nothing runs, not even the match clock. With randomPhases the coach clicks each
// row at a random moment of the second after it is found idle (the first clicks one after
// another over the first second), otherwise all of them at once.
int runBoard(int argc, char* argv[], int seconds, int counting, bool randomPhases)
{
    bench::initProgramResources();
    QApplication app(argc, argv);
    bench::ProgramWindow<platform::RealTimeScheduler, platform::ScriptedDialogs> program;
    frmMain& window = program.window;
    program.showSettled();
    program.loadMap(QString::fromLocal8Bit(argv[argc - 1]));
    const int rows = window.vars().ItemCount;
    counting = std::min(counting, rows);
    if (counting > 0)
        window.matchTimer().StartStopGlobalTimer();
    // A fixed seed: every run and round clicks at the same phases.
    QRandomGenerator random(20261219);
    std::vector<bool> waiting(std::size_t(counting) + 1, false);
    const auto clickLater = [&](int i) {
        waiting[std::size_t(i)] = true;
        QTimer::singleShot(random.bounded(1, 1000), Qt::PreciseTimer, &window, [&, i] {
            waiting[std::size_t(i)] = false;
            clickRow(window, i);
        });
    };
    for (int i = 1; i <= counting; ++i)
        randomPhases ? clickLater(i) : clickRow(window, i);
    // The first paint of a big board (and the first clicks) are not part of what is measured.
    bench::settle(randomPhases ? 1300 : 300);

    // The coach: once a second, every counting row that is idle again is clicked.
    int restarts = 0;
    platform::PeriodicTimer coach(program.clock, 1000, [&] {
        for (int i = 1; i <= counting; ++i) {
            ItemRow& row = window.board().row(i);
            if (!waiting[std::size_t(i)] && !row.timerItem->isRunning() &&
                !row.timerFlash->isRunning() && row.lblTimer->text() == QStringLiteral("00:00")) {
                randomPhases ? clickLater(i) : clickRow(window, i);
                ++restarts;
            }
        }
    });
    if (counting > 0)
        coach.start();

    bench::PaintCounter paints(window);
    // Measured up to the quit: closing the window afterwards writes the settings file, which
    // is not counted.
    const bench::RunCost run = bench::runFor(seconds);
    std::printf("cpu_ms=%.3f\nwakeups=%ld\nhwm_kib=%ld\nrows=%d\nrestarts=%d\nmessages=%d\n"
                "paints=%d\npixels=%lld\n",
                run.cpuMs, run.wakeups, bench::peakMemoryKiB(), rows, restarts,
                program.dialogs.count(QStringLiteral("message")), paints.count(), paints.pixels());
    return 0;
}

struct Board {
    std::string name;
    std::string map;
    int rows;
    int counting;
    std::vector<bench::ChildResult> results; // one a round

    bool ok() const
    {
        for (const auto& r : results)
            if (r.exitCode != 0 || r.number("rows") != rows || r.number("messages") != 0)
                return false;
        return !results.empty();
    }
    // The median over the rounds of a figure, per second of the run.
    double perSecond(const char* key, int seconds) const
    {
        std::vector<double> values;
        for (const auto& r : results)
            values.push_back(r.number(key) / seconds);
        return bench::median(values);
    }
};

int launch(int seconds, int rounds)
{
    bench::TempFolder folder;
    const bench::Environment env = bench::benchEnvironment(folder.path());
    const std::string secondsText = std::to_string(seconds);
    const std::string self = bench::executablePath();
    const std::string bin = bench::executableFolder();
    // The first window writes the settings file, which every later one only reads.
    bench::runChild(bin + "/bench_barewindow", {}, env);
    // A single row counts 5 s and flashes, again and again. The 32000-row board has few
    // headers: each line of a map counts, and 32767 is the most.
    bench::writeFile(folder.file("board5.txt"), bench::boardMap(5, 5, {5}));
    bench::writeFile(folder.file("board20.txt"),
                     bench::boardMap(20, 5, {5, 10, 15, 20, 25, 30, 35}));
    bench::writeFile(folder.file("board1000.txt"), bench::boardMap(1000, 20, {5}));
    bench::writeFile(folder.file("board32000.txt"), bench::boardMap(32000, 1000, {5}));

    std::vector<Board> boards{
        {"20 rows counting", folder.file("board20.txt"), 20, 20, {}},
        {"20 rows counting, same millisecond", folder.file("board20.txt"), 20, 20, {}},
        {"1 row counting, 5 rows", folder.file("board5.txt"), 5, 1, {}},
        {"1 row counting, 1000 rows", folder.file("board1000.txt"), 1000, 1, {}},
        {"1 row counting, 32000 rows", folder.file("board32000.txt"), 32000, 1, {}},
        {"idle", folder.file("board20.txt"), 20, 0, {}},
        {"bare clock", "", 0, 0, {}},
        {"bare clock and 20 labels, random phases", "", 0, 0, {}},
        {"empty window, idle", "", 0, 0, {}}};
    Board& same = boards[1];
    Board& clock = boards[6];
    Board& floor = boards[7];
    Board& empty = boards[8];
    const auto jobFor = [&](const Board& b) -> bench::ChildJob {
        if (&b == &clock)
            return {bin + "/bench_bareclock", {"--seconds", secondsText}, env};
        if (&b == &floor)
            return {bin + "/bench_bareclock", {"--seconds", secondsText, "--labels", "20"}, env};
        if (&b == &empty)
            return {bin + "/bench_barewindow", {"--idle", secondsText}, env};
        return {self,
                {"--child", "--seconds", secondsText, "--counting", std::to_string(b.counting),
                 "--phases", &b == &same ? "same" : "random", b.map},
                env};
    };
    // The machine's other work slows every program of a round alike: ratios are taken
    // between the medians of programs that ran side by side. The idle ones run on their own
    // afterwards, as busy neighbours would make a few wakeups cost what they do not cost, as
    // many copies of each at once as there are rounds.
    std::vector<Board*> busy, idleOnes{&boards[5], &empty};
    for (Board& b : boards)
        if (std::find(idleOnes.begin(), idleOnes.end(), &b) == idleOnes.end())
            busy.push_back(&b);
    const auto runRound = [&](const std::vector<Board*>& which, const char* name) {
        std::vector<bench::ChildJob> jobs;
        for (const Board* b : which)
            jobs.push_back(jobFor(*b));
        const auto results = bench::runChildren(jobs);
        std::printf("%s:", name);
        for (std::size_t i = 0; i < which.size(); ++i) {
            which[i]->results.push_back(results[i]);
            std::printf("%s %s %.1f ms", i ? "," : "", which[i]->name.c_str(),
                        results[i].number("cpu_ms"));
        }
        std::printf("\n");
        std::fflush(stdout);
    };
    std::printf("%d rounds of %d s, in each every busy program at once, then the idle ones "
                "together, platform %s\n",
                rounds, seconds, bench::qtPlatform().c_str());
    for (int round = 0; round < rounds; ++round)
        runRound(busy, ("round " + std::to_string(round + 1)).c_str());
    std::vector<Board*> idleCopies;
    for (int copy = 0; copy < rounds; ++copy)
        idleCopies.insert(idleCopies.end(), idleOnes.begin(), idleOnes.end());
    runRound(idleCopies, "idle");

    bool ran = true;
    for (const Board& b : boards) {
        const bool ok = &b == &clock || &b == &floor || &b == &empty ? !b.results.empty() : b.ok();
        if (!ok) {
            ran = false;
            for (const auto& r : b.results)
                std::fprintf(stderr, "%s failed:\n%s\n", b.name.c_str(), r.output.c_str());
        }
        const double paints = std::max(1.0, b.perSecond("paints", 1));
        std::printf("%s, medians per run: %.1f ms CPU, %.0f wakeups, %.0f restarts, %.0f paints "
                    "of %.0f pixels each on average, %.3f ms CPU per paint\n",
                    b.name.c_str(), b.perSecond("cpu_ms", 1), b.perSecond("wakeups", 1),
                    b.perSecond("restarts", 1), b.perSecond("paints", 1),
                    b.perSecond("pixels", 1) / paints, b.perSecond("cpu_ms", 1) / paints);
    }

    using bench::Goal;
    const std::string on = ", " + bench::qtPlatform();
    const Board& all = boards[0];
    const Board& small = boards[2];
    const Board& idle = boards[5];
    // The CPU time a second of one board beside that of another.
    const auto cpu = [&](const std::string& name, const Board& b, const Board& base,
                         const std::string& baseName, Goal goal, double target) {
        return bench::report({"CPU per second, " + name + on, b.perSecond("cpu_ms", seconds), "ms",
                              base.perSecond("cpu_ms", seconds), baseName, goal, target, ran});
    };
    const std::string bare = "bare one-label clock";
    bool pass = true;
    pass &= cpu("20 rows counting, random phases", all, clock, bare, Goal::RatioAtMost, 10);
    cpu("bare clock and 20 labels, random phases", floor, clock, bare, Goal::None, 0);
    cpu("20 rows counting, random phases, against the labels", all, floor,
        "bare clock and 20 labels, random phases", Goal::None, 0);
    cpu("20 rows counting, same millisecond", same, clock, bare, Goal::None, 0);
    cpu("1 row counting, 5-row board", small, clock, bare, Goal::None, 0);
    cpu("1 row counting, 1000-row board", boards[3], small, "5-row board", Goal::None, 0);
    pass &= cpu("1 row counting, 32000-row board", boards[4], small, "5-row board",
                Goal::RatioAtMost, 1.2);
    // Idle, the program wakes once a minute. What a single wakeup costs in CPU time swings
    // with the machine's other work by a factor of ten, so the CPU time is shown and the
    // wakeups are the target.
    const int minute = 60;
    bench::report({"CPU per minute, idle with a map" + on,
                   idle.perSecond("cpu_ms", seconds) * minute, "ms",
                   empty.perSecond("cpu_ms", seconds) * minute, "empty frameless window",
                   Goal::None, 0, ran});
    pass &= bench::report({"wakeups per minute, idle with a map" + on,
                           idle.perSecond("wakeups", seconds) * minute, "",
                           empty.perSecond("wakeups", seconds) * minute, "empty frameless window",
                           Goal::Below, 2.5, ran});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = bench::secondsArgument(argc, argv, 60);
    if (bench::hasFlag(argc, argv, "--child"))
        return runBoard(argc, argv, seconds, bench::intArgument(argc, argv, "--counting", 20),
                        !bench::hasFlag(argc, argv, "same"));
    return launch(seconds, bench::positiveArgument(argc, argv, "--rounds", 3));
}
