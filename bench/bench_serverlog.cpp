// CPU time of following a game server's log that grows by 100 lines a second (a busy team
// deathmatch writes about 20), against the same window with its match clock running and a
// log that does not grow, measured side by side in the same run: at most 1.5 times the CPU
// per minute. Every tenth line is a pickup of an item the board has, so rows start and flash
// as they would in a game. Without --child it runs both windows at once (each figure is the
// process's own CPU time) while this process writes the log, in rounds (--rounds N, 3 by
// default) of --seconds N (60 by default), and takes the medians.
#include "clock/Scheduler.h"
#include "ini/IniProfile.h"
#include "serverlog/ServerLog.h"
#include "support/Args.h"
#include "support/BenchFolder.h"
#include "support/Child.h"
#include "support/MapWriter.h"
#include "support/ProcessStats.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/ScriptedDialogs.h"
#include "support/Settle.h"
#include "support/TempFolder.h"
#include "timing/MatchTimer.h"

#include <QApplication>
#include <QFile>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

const char* const Pickups[] = {"item_armor_body", "item_armor_combat", "item_health_mega",
                               "weapon_rocketlauncher", "weapon_plasmagun"};

// The window follows the log named by the settings file given; the idle one has its match
// clock started by hand and follows a log that never grows.
int runWindow(int argc, char* argv[], int seconds, bool following)
{
    bench::initProgramResources();
    QApplication app(argc, argv);
    bench::ProgramWindow<platform::RealTimeScheduler, platform::ScriptedDialogs> program;
    frmMain& window = program.window;
    program.showSettled();
    program.loadMap(QString::fromLocal8Bit(argv[argc - 1]));
    window.serverLog().readSettings(platform::ProfileFile(QString::fromLocal8Bit(argv[argc - 2])));
    if (!following)
        window.matchTimer().StartStopGlobalTimer();
    bench::settle();
    const bench::RunCost run = bench::runFor(seconds);
    int counting = 0;
    for (int i = 1; i <= window.vars().ItemCount; ++i)
        counting += window.board().row(i).timerItem->isRunning();
    std::printf("cpu_ms=%.3f\nwakeups=%ld\nmessages=%d\nclock=%s\ncounting=%d\n", run.cpuMs,
                run.wakeups, program.dialogs.count(QStringLiteral("message")),
                qPrintable(window.lblMatchTimer().text()), counting);
    return 0;
}

// Appends linesPerSecond lines a second, each written and flushed alone as g_logsync 1 does,
// until stop.
void writeLog(const std::string& path, int linesPerSecond, const std::atomic<bool>& stop)
{
    std::FILE* log = std::fopen(path.c_str(), "a");
    if (!log)
        return;
    std::fprintf(log, "  0:00 InitGame: \\g_gametype\\3\\mapname\\dm6ish\n");
    std::fflush(log);
    const auto start = std::chrono::steady_clock::now();
    for (long n = 0; !stop; ++n) {
        const auto due = start + std::chrono::microseconds(n * 1000000 / linesPerSecond);
        std::this_thread::sleep_until(due);
        const long s = long(std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::steady_clock::now() - start)
                                .count());
        if (n % 10 == 0)
            std::fprintf(log, "%3ld:%02ld Item: %ld %s\n", s / 60, s % 60, n % 8,
                         Pickups[(n / 10) % 5]);
        else
            std::fprintf(log, "%3ld:%02ld Kill: 1 2 7: Angelyss killed Beret by MOD_ROCKET\n",
                         s / 60, s % 60);
        std::fflush(log);
    }
    std::fclose(log);
}

int launch(int seconds, int rounds)
{
    bench::TempFolder folder;
    const bench::Environment env = bench::benchEnvironment(folder.path());
    const std::string self = bench::executablePath();
    const std::string bin = bench::executableFolder();
    bench::runChild(bin + "/bench_barewindow", {}, env);
    const std::string map = folder.file("dm6ish.txt");
    bench::writeFile(map, ":Items\r\nICO_RA RA : 25\r\nICO_YA YA : 25\r\nICO_MH Mega : 35\r\n"
                          "ICO_RL RL : 5\r\nICO_PG PG : 5\r\n");
    // A settings file that has the window follow a log, and that log, empty.
    const auto follow = [&](const std::string& ini, const std::string& log) {
        bench::writeFile(log, "");
        bench::writeFile(folder.file(ini), "[ServerLog]\r\nFile=" + log + "\r\n");
        return folder.file(ini);
    };
    const std::string quiet = follow("quiet.ini", folder.file("quiet.log"));
    const std::string secondsText = std::to_string(seconds);

    std::vector<double> following, idle;
    std::vector<double> followingWakeups, idleWakeups;
    bool ran = true;
    for (int round = 0; round < rounds; ++round) {
        const std::string log = folder.file("games" + std::to_string(round) + ".log");
        const std::string ini = follow("follow" + std::to_string(round) + ".ini", log);
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            // After the windows have started and followed the file from its end.
            std::this_thread::sleep_for(std::chrono::seconds(3));
            writeLog(log, 100, stop);
        });
        const auto results = bench::runChildren(
            {{self, {"--child", "--follow", "--seconds", secondsText, ini, map}, env},
             {self, {"--child", "--seconds", secondsText, quiet, map}, env}});
        stop = true;
        writer.join();
        for (const auto& r : results)
            if (r.exitCode != 0 || r.number("messages") != 0) {
                ran = false;
                std::fprintf(stderr, "a window failed:\n%s\n", r.output.c_str());
            }
        if (results[0].text("clock") == "20:00")
            ran = false; // the log never started the match
        following.push_back(results[0].number("cpu_ms"));
        idle.push_back(results[1].number("cpu_ms"));
        followingWakeups.push_back(results[0].number("wakeups"));
        idleWakeups.push_back(results[1].number("wakeups"));
        std::printf("round %d: following %.1f ms (clock %s, %d rows counting), idle %.1f ms\n",
                    round + 1, following.back(), results[0].text("clock").c_str(),
                    int(results[0].number("counting")), idle.back());
        std::fflush(stdout);
    }
    using bench::Goal;
    const double perMinute = 60.0 / seconds;
    const std::string on = ", " + bench::qtPlatform();
    const bool pass =
        bench::report({"CPU per minute, following a log of 100 lines/s" + on,
                       bench::median(following) * perMinute, "ms", bench::median(idle) * perMinute,
                       "same board, clock running, log not growing", Goal::RatioAtMost, 1.5, ran});
    bench::report({"wakeups per minute, following a log of 100 lines/s" + on,
                   bench::median(followingWakeups) * perMinute, "",
                   bench::median(idleWakeups) * perMinute, "log not growing", Goal::None, 0, ran});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int seconds = bench::secondsArgument(argc, argv, 60);
    if (bench::hasFlag(argc, argv, "--child"))
        return runWindow(argc, argv, seconds, bench::hasFlag(argc, argv, "--follow"));
    return launch(seconds, bench::positiveArgument(argc, argv, "--rounds", 3));
}
