// The largest map files the loader accepts, at work: one click on a row (press, release and
// the blink it starts, painted as the event loop paints them), the row's tooltip (shown and
// painted) and a paint of the part of the window its screen shows, as an expose paints it,
// each the median of a number of rounds; the paint of the whole window for information. Two files
// of exactly the size limit: the longest name there can be (one item line whose Latin-1 letters
// turn into two capitals each) and the largest board (32767 rows of long names). Baseline: the same
// on a 20-row map. Every case runs in a fresh process (this program with --child).
#include "board/MapLoader.h"
#include "clock/Scheduler.h"
#include "controls/Twips.h"
#include "platform/Dialogs.h"
#include "support/Args.h"
#include "support/BenchFolder.h"
#include "support/Child.h"
#include "support/MapWriter.h"
#include "support/ProcessStats.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/ScriptedDialogs.h"
#include "support/TempFolder.h"
#include "timing/MatchTimer.h"

#include <QApplication>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QToolTip>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

namespace
{

constexpr int Rounds = 15;

void sendMouse(QWidget& window, QEvent::Type type, QPoint at, Qt::MouseButton button)
{
    const Qt::MouseButtons held = type == QEvent::MouseButtonPress ? button : Qt::NoButton;
    QMouseEvent event(type, QPointF(at), window.mapToGlobal(QPointF(at)), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(&window, &event);
}

// Posted paints and the other work the window left for its event loop, done now.
void flush()
{
    QApplication::sendPostedEvents();
    QApplication::processEvents();
}

QWidget* shownTip()
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits("QTipLabel") && w->isVisible())
            return w;
    return nullptr;
}

int runWindow(int argc, char* argv[], const QString& path)
{
    bench::initProgramResources();
    QApplication app(argc, argv);
    // The clock is moved by hand: the blink's steps come when the round says.
    bench::ProgramWindow<platform::Scheduler, platform::ScriptedDialogs> program;
    frmMain& window = program.window;
    platform::Scheduler& clock = program.clock;
    program.showSettled();

    const auto loadStart = std::chrono::steady_clock::now();
    program.loadMap(path);
    const double loadMs = bench::elapsedMs(loadStart);
    flush();
    window.matchTimer().StartStopGlobalTimer();

    // Row 1's countdown: always inside the window, whatever the name's length.
    const ItemRow& row = window.board().row(1);
    const QPoint spot = platform::twipsToPixelRect(row.lblTimer->geometry()).center().toPoint();
    const QPoint elsewhere =
        platform::twipsToPixelRect(window.lblMapName(1).geometry()).center().toPoint();
    const QRect onScreen =
        window.rect() & QRect(window.mapFromGlobal(window.screen()->geometry().topLeft()),
                              window.screen()->geometry().size());
    std::vector<double> clickMs, tipMs, paintMs, fullPaintMs;
    bool ok = program.dialogs.count(QStringLiteral("message")) == 0 && window.vars().ItemCount > 0;
    for (int round = 0; round < Rounds && ok; ++round) {
        // A click starts the countdown; the row blinks off and on in two 10 ms steps. Each
        // change is painted as the event loop paints it: the parts that changed.
        auto start = std::chrono::steady_clock::now();
        sendMouse(window, QEvent::MouseButtonPress, spot, Qt::LeftButton);
        sendMouse(window, QEvent::MouseButtonRelease, spot, Qt::LeftButton);
        flush();
        clock.advanceBy(10);
        flush();
        clock.advanceBy(10);
        flush();
        clickMs.push_back(bench::elapsedMs(start));
        ok = ok && row.timerItem->isRunning() && row.lblItem->isVisible();

        // The tip of another control first, so the row's tip is laid out afresh.
        QHelpEvent other(QEvent::ToolTip, elsewhere, window.mapToGlobal(elsewhere));
        QApplication::sendEvent(&window, &other);
        flush();
        start = std::chrono::steady_clock::now();
        QHelpEvent help(QEvent::ToolTip, spot, window.mapToGlobal(spot));
        QApplication::sendEvent(&window, &help);
        flush();
        if (QWidget* tip = shownTip())
            tip->repaint();
        else
            ok = false;
        tipMs.push_back(bench::elapsedMs(start));
        ok = ok && QToolTip::text() == row.lblTimer->toolTip();
        QToolTip::hideText();

        // What an expose paints: the part of the window its screen shows.
        start = std::chrono::steady_clock::now();
        window.repaint(onScreen);
        paintMs.push_back(bench::elapsedMs(start));
        start = std::chrono::steady_clock::now();
        window.repaint();
        fullPaintMs.push_back(bench::elapsedMs(start));

        // A right click resets the row for the next round.
        sendMouse(window, QEvent::MouseButtonPress, spot, Qt::RightButton);
        sendMouse(window, QEvent::MouseButtonRelease, spot, Qt::RightButton);
        flush();
    }
    std::printf("ok=%d\nload_ms=%.3f\nclick_ms=%.3f\nclick_max_ms=%.3f\ntip_ms=%.3f\n"
                "tip_max_ms=%.3f\npaint_ms=%.3f\npaint_max_ms=%.3f\nfull_paint_ms=%.3f\n"
                "rows=%d\nname=%lld\nhwm_kib=%ld\nheight_px=%d\nscreen_px=%d\n",
                ok ? 1 : 0, loadMs, bench::median(clickMs), bench::largest(clickMs, 0),
                bench::median(tipMs), bench::largest(tipMs, 0), bench::median(paintMs),
                bench::largest(paintMs, 0), bench::median(fullPaintMs), window.vars().ItemCount,
                static_cast<long long>(
                    window.vars().ItemCount > 0 ? window.board().row(1).lblItem->width() / 120 : 0),
                bench::peakMemoryKiB(), window.height(), onScreen.height());
    return 0;
}

// One item line of exactly the size limit; "\xdf" is not UTF-8, so it is read as Latin-1,
// and each one is "SS" in capitals: the most characters a name can have.
std::string longestName()
{
    const std::string head = "ICO_RA ";
    const std::string tail = " : 25";
    return head +
           std::string(std::size_t(MapLoader::MaxMapFileBytes) - head.size() - tail.size(),
                       '\xdf') +
           tail;
}

// 32767 rows, the most a board holds, with names long enough to fill the limit.
std::string largestBoard()
{
    const auto row = [](std::size_t nameLength) {
        return "ICO_RA " + std::string(nameLength, 'A') + " : 25\r\n";
    };
    std::string map;
    map.reserve(std::size_t(MapLoader::MaxMapFileBytes));
    for (int i = 1; i < 32767; ++i)
        map += row(114);
    map += row(std::size_t(MapLoader::MaxMapFileBytes) - map.size() - 14);
    return map;
}

struct Case {
    std::string name;
    std::string file;
    bench::ChildResult result;
    bool ok = false;
};

int launch()
{
    bench::TempFolder folder;
    const bench::Environment env = bench::benchEnvironment(folder.path());
    Case small{"20-row map", folder.file("board20.txt"), {}};
    Case name{"longest name", folder.file("longest.txt"), {}};
    Case board{"largest board", folder.file("largest.txt"), {}};
    bench::writeFile(small.file, bench::boardMap(20, 5, {120, 35, 25, 5}));
    bench::writeFile(name.file, longestName());
    bench::writeFile(board.file, largestBoard());

    const std::string self = bench::executablePath();
    bench::runChild(self, {"--child", small.file}, env); // writes the settings file
    for (Case* c : {&small, &name, &board}) {
        c->result = bench::runChild(self, {"--child", c->file}, env);
        const auto& r = c->result;
        c->ok = r.exitCode == 0 && r.number("ok") == 1;
        if (!c->ok)
            std::fprintf(stderr, "%s: the run failed\n%s\n", c->name.c_str(), r.output.c_str());
        std::printf("%s: %d rows, first name %lld characters wide, loaded in %.1f ms; slowest "
                    "click %.2f ms, tooltip %.2f ms, paint %.2f ms of the %d pixel rows on "
                    "screen; the whole window (%d pixel rows) painted in %.1f ms; peak memory "
                    "%.1f MiB\n",
                    c->name.c_str(), int(r.number("rows")),
                    static_cast<long long>(r.number("name")), r.number("load_ms"),
                    r.number("click_max_ms"), r.number("tip_max_ms"), r.number("paint_max_ms"),
                    int(r.number("screen_px")), int(r.number("height_px")),
                    r.number("full_paint_ms"), r.number("hwm_kib") / 1024.0);
    }

    using bench::Goal;
    const std::string base = "20-row map";
    bool pass = true;
    for (Case* c : {&name, &board}) {
        const auto figure = [&](const std::string& what, const char* key) {
            return bench::report({what + ", " + c->name, c->result.number(key), "ms",
                                  small.result.number(key), base, Goal::Below, 100,
                                  c->ok && small.ok});
        };
        pass &= figure("click on a row", "click_ms");
        pass &= figure("row tooltip", "tip_ms");
        pass &= figure("paint of what the screen shows", "paint_ms");
    }
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0)
        return runWindow(argc, argv, QString::fromLocal8Bit(argv[2]));
    return launch();
}
