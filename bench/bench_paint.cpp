// The cost of one paint when a countdown changes: a row's countdown label of a 20-row board
// takes its next text and the window is painted and sent to the window system, against the
// bare clock's label doing the same (bench_bareclock --paints). A countdown shows the same
// texts with every respawn of its item, so after one cycle of texts (measured apart, "first
// time each text shows") the texts repeat. Also the pixels one such paint repaints, against
// the countdown label's own area. Each side runs in a fresh process (this program with
// --child).
#include "clock/Scheduler.h"
#include "controls/Twips.h"
#include "platform/Dialogs.h"
#include "support/Args.h"
#include "support/BenchFolder.h"
#include "support/Child.h"
#include "support/MapWriter.h"
#include "support/PaintTiming.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/ScriptedDialogs.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "timing/MatchTimer.h"
#include "timing/RowClicks.h"

#include <QApplication>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace
{

constexpr int Changes = 35 * 40;

int runBoard(int argc, char* argv[], int changes)
{
    bench::initProgramResources();
    QApplication app(argc, argv);
    // Timers never fire: only the changes made here are painted.
    bench::ProgramWindow<platform::Scheduler, platform::ScriptedDialogs> program;
    frmMain& window = program.window;
    program.showSettled();
    program.loadMap(QString::fromLocal8Bit(argv[argc - 1]));
    window.matchTimer().StartStopGlobalTimer();
    window.rowClicks().rowMouse(1, platform::MouseAction::Press, Qt::LeftButton);
    window.rowClicks().rowMouse(1, platform::MouseAction::Release, Qt::LeftButton);
    bench::settle();

    platform::Label& countdown = *window.board().row(1).lblTimer;
    const auto show = [&](int k) {
        countdown.setText(QString::fromLatin1(bench::countdownText(k)));
    };
    bench::timeCountdown(window, changes, show);
    const QRect own = platform::twipsToPixelRect(countdown.geometry()).toAlignedRect();
    std::printf("label_pixels=%d\nrows=%d\n", own.width() * own.height(), window.vars().ItemCount);
    return 0;
}

int launch()
{
    bench::TempFolder folder;
    const bench::Environment env = bench::benchEnvironment(folder.path());
    const std::string map = folder.file("board20.txt");
    bench::writeFile(map, bench::boardMap(20, 5, {5, 10, 15, 20, 25, 30, 35}));
    const std::string self = bench::executablePath();
    const std::string bare = bench::executableFolder() + "/bench_bareclock";
    // The first run writes the settings file; then five paired runs, medians kept.
    bench::runChild(self, {"--child", map}, env);
    // Each side's figures over the runs, by the names the programs print them under.
    std::map<std::string, std::vector<double>> row, bareClock;
    double labelPixels = 0;
    bool ok = true;
    for (int i = 0; i < 5 && ok; ++i) {
        const auto t = bench::runChild(self, {"--child", map}, env);
        const auto b = bench::runChild(bare, {"--paints", std::to_string(Changes)}, env);
        ok = t.exitCode == 0 && b.exitCode == 0 && t.number("rows") == 20 &&
             t.number("paints") == Changes && b.number("paints") == Changes;
        if (!ok) {
            std::fprintf(stderr,
                         "a measured program failed, or a change was not painted "
                         "once:\n%s\n%s\n",
                         t.output.c_str(), b.output.c_str());
            break;
        }
        for (const char* key : {"paint_cpu_us", "cold_cpu_us", "handler_cpu_us",
                                "cold_handler_cpu_us", "paint_pixels"})
            row[key].push_back(t.number(key));
        for (const char* key : {"paint_cpu_us", "handler_cpu_us"})
            bareClock[key].push_back(b.number(key));
        labelPixels = t.number("label_pixels");
        std::printf("run %d: row paint %.1f us CPU, %.1f us of it in the paint handler (%.1f us "
                    "elapsed, %.0f pixels; first time each text shows %.1f us, handler %.1f us), "
                    "bare clock paint %.1f us CPU, handler %.1f us (%.1f us elapsed, %.0f "
                    "pixels)\n",
                    i + 1, t.number("paint_cpu_us"), t.number("handler_cpu_us"),
                    t.number("paint_wall_us"), t.number("paint_pixels"), t.number("cold_cpu_us"),
                    t.number("cold_handler_cpu_us"), b.number("paint_cpu_us"),
                    b.number("handler_cpu_us"), b.number("paint_wall_us"),
                    b.number("paint_pixels"));
    }
    using bench::Goal;
    const std::string on = ", " + bench::qtPlatform();
    // A row's figure beside the bare clock's: the whole paint or its handler.
    const auto paint = [&](const std::string& name, const char* key, const char* bareKey, Goal goal,
                           double target) {
        const bool handler = std::strcmp(bareKey, "handler_cpu_us") == 0;
        return bench::report({name + on, bench::median(row[key]), "us",
                              bench::median(bareClock[bareKey]),
                              handler ? "the bare clock label's paint handler"
                                      : "one paint of the bare clock's label",
                              goal, target, ok});
    };
    bool pass = paint("one row paint, a countdown changing", "paint_cpu_us", "paint_cpu_us",
                      Goal::RatioAtMost, 0.5);
    pass &= paint("one row paint handler, a countdown changing", "handler_cpu_us", "handler_cpu_us",
                  Goal::RatioAtMost, 0.5);
    paint("one row paint handler, first time each text shows", "cold_handler_cpu_us",
          "handler_cpu_us", Goal::None, 0);
    paint("one row paint, first time each text shows", "cold_cpu_us", "paint_cpu_us", Goal::None,
          0);
    pass &= bench::report({"pixels repainted per countdown change" + on,
                           bench::median(row["paint_pixels"]), "px", labelPixels,
                           "the countdown label's own area", Goal::RatioAtMost, 1, ok});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    // --changes N: a longer run of the measured side alone, to profile it.
    const int changes = bench::positiveArgument(argc, argv, "--changes", Changes);
    if (bench::hasFlag(argc, argv, "--child"))
        return runBoard(argc, argv, changes);
    return launch();
}
