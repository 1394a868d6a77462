// Start-up: time from the exec of the program to the first paint of its main window, and the
// process's peak memory by then, against a frameless Qt window of the same size with one label
// and, for information, the same window empty (bench_barewindow). For information too, the
// same start with the sound cues turned on, on a program folder of its own: what loading the
// sound module and opening the audio output cost (scripts/bench.sh runs a PulseAudio server of
// its own for it, when PulseAudio is installed).
// Without arguments it launches both programs in turn, each run in a fresh process; with
// --child it is the measured program, started exactly as the real executable starts.
#include "clock/Scheduler.h"
#include "platform/Dialogs.h"
#include "support/Args.h"
#include "support/BenchFolder.h"
#include "support/Child.h"
#include "support/FirstPaint.h"
#include "support/ProcessStats.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace
{

int runWindow(int argc, char* argv[])
{
    bench::initProgramResources();
    QApplication app(argc, argv);
    const double appMs = bench::msSinceProcessStart();
    bench::ProgramWindow<platform::RealTimeScheduler, platform::QtDialogs> program;
    // Where the time goes before the first paint, for the details under the table.
    std::printf("app_ms=%.3f\nwindow_ms=%.3f\n", appMs, bench::msSinceProcessStart());
    bench::FirstPaint probe(program.window);
    program.window.show();
    return app.exec();
}

struct Runs {
    std::vector<double> shownMs, appMs, windowMs;
    long peakKiB = 0;
    bool failed = false;
};

void runOnce(const std::string& program, const std::vector<std::string>& args,
             const bench::Environment& env, Runs& runs, bool keep)
{
    const auto r = bench::runChild(program, args, env);
    if (r.exitCode != 0 || !r.has("shown_ms")) {
        std::fprintf(stderr, "%s failed (exit %d):\n%s\n", program.c_str(), r.exitCode,
                     r.output.c_str());
        runs.failed = true;
        return;
    }
    if (!keep)
        return;
    runs.shownMs.push_back(r.number("shown_ms"));
    runs.appMs.push_back(r.number("app_ms"));
    runs.windowMs.push_back(r.number("window_ms"));
    runs.peakKiB = std::max(runs.peakKiB, long(r.number("hwm_kib")));
}

int launch(int argc, char* argv[])
{
    const int count = bench::positiveArgument(argc, argv, "--runs", 11);

    bench::TempFolder folder;
    const bench::Environment env = bench::benchEnvironment(folder.path());
    const std::string self = bench::executablePath();
    const std::string bare = bench::executableFolder() + "/bench_barewindow";
    bench::TempFolder soundFolder;
    const bench::Environment soundEnv = bench::benchEnvironment(soundFolder.path());
    Runs tavik, baseline, label, sounds;
    // One run of each program, one after the other.
    const auto runEach = [&](bool keep) {
        runOnce(self, {"--child"}, env, tavik, keep);
        runOnce(bare, {}, env, baseline, keep);
        runOnce(bare, {"--label"}, env, label, keep);
        runOnce(self, {"--child"}, soundEnv, sounds, keep);
    };
    // The first run of each writes the settings file and fills the file cache; it is not kept.
    runEach(false);
    std::ofstream(soundFolder.file("Tavik.ini"), std::ios::app | std::ios::binary)
        << "[Sounds]\r\nEnabled=True\r\n";
    // The program looks for its sound module in its program folder; the build puts it one
    // folder above the benchmarks.
    std::error_code copyError;
    std::filesystem::copy_file(bench::executableFolder() + "/../tavik-sound.so",
                               soundFolder.file("tavik-sound.so"), copyError);
    runOnce(self, {"--child"}, soundEnv, sounds, false);
    for (int i = 0; i < count; ++i)
        runEach(true);
    std::printf("platform %s, %d runs each\n", bench::qtPlatform().c_str(), count);
    for (std::size_t i = 0; i < tavik.shownMs.size(); ++i)
        std::printf("run %zu: Tavik %.2f ms, bare window %.2f ms, window with a label %.2f ms\n",
                    i + 1, tavik.shownMs[i],
                    i < baseline.shownMs.size() ? baseline.shownMs[i] : 0.0,
                    i < label.shownMs.size() ? label.shownMs[i] : 0.0);

    std::printf("Tavik medians: QApplication ready %.2f ms, main window built %.2f ms, first "
                "paint done %.2f ms\n",
                bench::median(tavik.appMs), bench::median(tavik.windowMs),
                bench::median(tavik.shownMs));
    const bool ok = !tavik.failed && !baseline.failed && !label.failed;
    std::printf("with the sounds on: first paint done %.2f ms, audio server %s\n",
                bench::median(sounds.shownMs),
                std::getenv("PULSE_SERVER") ? std::getenv("PULSE_SERVER") : "(the session's)");
    const std::string on = ", " + bench::qtPlatform();
    // The target: against a window that shows text, which loads the same fonts.
    bool pass =
        bench::report({"start-up to first paint, median of " + std::to_string(count) + on,
                       bench::median(tavik.shownMs), "ms", bench::median(label.shownMs),
                       "frameless window with one label", bench::Goal::RatioAtMost, 1.1, ok});
    // Not a target: what Qt itself needs for an empty window.
    bench::report({"start-up to first paint, against no text" + on, bench::median(tavik.shownMs),
                   "ms", bench::median(baseline.shownMs), "bare frameless window",
                   bench::Goal::None, 0, ok});
    pass &= bench::report({"start-up peak memory (VmHWM)" + on, tavik.peakKiB / 1024.0, "MiB",
                           baseline.peakKiB / 1024.0, "bare frameless window", bench::Goal::Below,
                           32, ok});
    bench::report({"start-up to first paint, sounds on" + on, bench::median(sounds.shownMs), "ms",
                   bench::median(tavik.shownMs), "sounds off", bench::Goal::None, 0,
                   !sounds.failed});
    bench::report({"start-up peak memory (VmHWM), sounds on" + on, sounds.peakKiB / 1024.0, "MiB",
                   tavik.peakKiB / 1024.0, "sounds off", bench::Goal::None, 0, !sounds.failed});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (bench::hasFlag(argc, argv, "--child"))
        return runWindow(argc, argv);
    return launch(argc, argv);
}
