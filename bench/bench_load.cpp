// Loading a map: the time from the chosen file until the loaded board is painted and sent to
// the window system (what the coach waits for), beside the load alone (until the layout is
// finished), for maps of 20, 1000 and 10000 rows; the loader runs through the dialog seam,
// with the scripted dialogs answering the file, in a window that has been up for as long as a
// coach takes at the least to pick a file. Also the load alone against reading the file and
// cutting it into lines, a file of 32768 item lines, which the loader must refuse on its last
// line, and the peak memory of the process. Every case runs in a fresh process (this program
// with --child), so each peak memory is its own; the baseline of memory is the window with no
// map loaded. And the same loads from the real file dialog (Qt's own, as the program shows
// it): the time from the Return key pressed in the dialog, the file's name typed in it, until
// the board is painted; the dialog's own work once it is accepted is on that path.
#include "board/MapFileLines.h"
#include "board/MapLoader.h"
#include "clock/Scheduler.h"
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

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <optional>

namespace
{

// What the loader does before it builds anything: read the file and cut it into lines.
int readFile(const QString& path)
{
    const auto start = std::chrono::steady_clock::now();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 1;
    const QByteArray data = file.readAll();
    MapFileLines lines(data);
    QByteArray raw;
    qsizetype characters = 0;
    int count = 0;
    while (lines.next(raw)) {
        characters += QString::fromLocal8Bit(raw).size();
        ++count;
    }
    std::printf("read_ms=%.4f\nlines=%d\ncharacters=%lld\n", bench::elapsedMs(start), count,
                static_cast<long long>(characters));
    return 0;
}

// The application, telling when an event has been handled to its end.
class TimedApplication : public QApplication
{
public:
    using QApplication::QApplication;
    std::function<void(QObject*, QEvent::Type)> handled;

    bool notify(QObject* receiver, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        const bool result = QApplication::notify(receiver, event);
        if (handled)
            handled(receiver, type);
        return result;
    }
};

// Runs the event loop until the window has been painted and what it painted sent to the
// window system (the end of the update request that painted it), or for at most five seconds.
// What the event loop does after that is not counted.
class PaintWaiter : public QObject
{
public:
    PaintWaiter(TimedApplication& app, QWidget& window) : app_(app), window_(window)
    {
        window.installEventFilter(this);
        app.handled = [this](QObject* receiver, QEvent::Type type) {
            if (painting_ && receiver == &window_ && type == QEvent::UpdateRequest) {
                painting_ = false;
                painted_ = std::chrono::steady_clock::now();
                loop_.quit();
            }
        };
    }
    ~PaintWaiter() override { app_.handled = nullptr; }
    // The time the paint ended, if it came.
    std::optional<std::chrono::steady_clock::time_point> wait()
    {
        if (!painted_) {
            QTimer::singleShot(5000, &loop_, &QEventLoop::quit);
            loop_.exec();
        }
        return painted_;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &window_ && event->type() == QEvent::Paint && !painted_)
            painting_ = true;
        return false;
    }

private:
    TimedApplication& app_;
    QWidget& window_;
    QEventLoop loop_;
    bool painting_ = false;
    std::optional<std::chrono::steady_clock::time_point> painted_;
};

double msBetween(std::chrono::steady_clock::time_point from,
                 std::chrono::steady_clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// The figures of a load: its times and what the window holds after it.
void printLoad(double loadMs, double paintedMs, frmMain& window)
{
    std::printf("load_ms=%.4f\npainted_ms=%.4f\nitems=%d\ncategories=%d\nheight_twips=%d\n", loadMs,
                paintedMs, window.vars().ItemCount, window.vars().CategoryCount,
                window.sizeTwips().height());
}

int runWindow(int argc, char* argv[], const char* mode, const QString& path)
{
    bench::initProgramResources();
    TimedApplication app(argc, argv);
    bench::ProgramWindow<platform::Scheduler, platform::ScriptedDialogs> program;
    program.showSettled();
    if (std::strcmp(mode, "load") == 0) {
        auto& dialogs = program.dialogs;
        dialogs.fileAnswers.push_back(platform::ChosenFile{path, QFileInfo(path).fileName()});
        PaintWaiter painted(app, program.window);
        const auto start = std::chrono::steady_clock::now();
        program.window.loader().mnuLoad_Click();
        const double loadMs = bench::elapsedMs(start);
        const auto paintedAt = painted.wait();
        printLoad(loadMs, paintedAt ? msBetween(start, *paintedAt) : -1, program.window);
        const auto* message = dialogs.last(QStringLiteral("message"));
        QString text = message ? message->text : QString();
        text.replace(QStringLiteral("\r\n"), QStringLiteral("|"));
        std::printf("messages=%d\nmessage=%s\n", dialogs.count(QStringLiteral("message")),
                    text.toLocal8Bit().constData());
    }
    std::printf("hwm_kib=%ld\n", bench::peakMemoryKiB());
    return 0;
}

// The load from the real file dialog: once the dialog is up, the file's name goes into its
// name box and a Return key press is posted to the box, as the window system would deliver it.
int runDialog(int argc, char* argv[], const QString& path)
{
    bench::initProgramResources();
    TimedApplication app(argc, argv);
    bench::ProgramWindow<platform::Scheduler, platform::QtDialogs> program;
    program.showSettled();
    std::chrono::steady_clock::time_point pressed;
    bool typed = false;
    double hiddenMs = -1;
    QTimer typist;
    QObject::connect(&typist, &QTimer::timeout, &typist, [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible() || typed)
            return;
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return;
        typed = true;
        name->setText(path);
        struct HideProbe : QObject {
            std::chrono::steady_clock::time_point* from;
            double* ms;
            bool eventFilter(QObject*, QEvent* e) override
            {
                if (e->type() == QEvent::Hide)
                    *ms = bench::elapsedMs(*from);
                return false;
            }
        };
        auto* probe = new HideProbe;
        probe->from = &pressed;
        probe->ms = &hiddenMs;
        probe->setParent(dialog);
        dialog->installEventFilter(probe);
        // The dialog settles on the typed name (its completer, the buttons) before the key.
        QTimer::singleShot(200, name, [&, name] {
            pressed = std::chrono::steady_clock::now();
            QCoreApplication::postEvent(
                name, new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier));
        });
    });
    typist.start(20);
    PaintWaiter painted(app, program.window);
    // Returns once the dialog is closed and the map loaded.
    program.window.loader().mnuLoad_Click();
    const double loadMs = bench::elapsedMs(pressed);
    const auto paintedAt = painted.wait();
    printLoad(loadMs, paintedAt && typed ? msBetween(pressed, *paintedAt) : -1, program.window);
    std::printf("messages=0\nmessage=\nhwm_kib=%ld\nhidden_ms=%.3f\n", bench::peakMemoryKiB(),
                hiddenMs);
    return 0;
}

struct Case {
    Case(std::string n, std::string f, int r, bool d = false)
        : name(std::move(n)), file(std::move(f)), runs(r), dialog(d)
    {
    }
    std::string name;
    std::string file;
    int runs;
    bool dialog; // chosen in the real file dialog
    std::vector<double> loadMs, readMs, paintedMs;
    long peakKiB = 0;
    bool ok = true;
};

void measure(Case& c, const bench::Environment& env)
{
    const std::string self = bench::executablePath();
    for (int i = 0; i < c.runs; ++i) {
        const auto load =
            bench::runChild(self, {"--child", c.dialog ? "dialog" : "load", c.file}, env);
        const auto read = bench::runChild(self, {"--child", "read", c.file}, env);
        if (load.exitCode != 0 || !load.has("load_ms") || read.exitCode != 0) {
            std::fprintf(stderr, "%s: a run failed\n%s\n%s\n", c.name.c_str(), load.output.c_str(),
                         read.output.c_str());
            c.ok = false;
            return;
        }
        c.loadMs.push_back(load.number("load_ms"));
        c.paintedMs.push_back(load.number("painted_ms"));
        c.readMs.push_back(read.number("read_ms"));
        c.peakKiB = std::max(c.peakKiB, long(load.number("hwm_kib")));
        if (i == 0)
            std::printf("%s: %d rows, %d headers, window %d twips high, %d message(s) %s; "
                        "until painted %.2f ms\n",
                        c.name.c_str(), int(load.number("items")), int(load.number("categories")),
                        int(load.number("height_twips")), int(load.number("messages")),
                        load.text("message").c_str(), load.number("painted_ms"));
        if (c.name == "limit") {
            const std::string expected =
                "Failed while reading line  32767 :|" + bench::lastItemLine();
            c.ok = c.ok && load.number("items") == 32767 && load.number("messages") == 1 &&
                   load.text("message").find(expected) != std::string::npos;
        } else {
            c.ok = c.ok && load.number("messages") == 0 && load.number("painted_ms") > 0;
        }
    }
    if (!c.ok)
        std::fprintf(stderr, "%s: the load did not end as it must\n", c.name.c_str());
}

int launch()
{
    bench::TempFolder folder;
    // The file dialog keeps its history in the user's configuration folder: the folder's own.
    bench::Environment env = bench::benchEnvironment(folder.path());
    env.emplace_back("XDG_CONFIG_HOME", folder.path());
    const std::vector<int> respawns{120, 35, 25, 25, 5, 5, 5, 5};
    Case rows20{"20 rows", folder.file("board20.txt"), 5};
    Case rows1000{"1000 rows", folder.file("board1000.txt"), 5};
    Case rows10000{"10000 rows", folder.file("board10000.txt"), 5};
    Case limit{"limit", folder.file("limit.txt"), 3};
    Case dialog1000{"1000 rows, file dialog", rows1000.file, 5, true};
    Case dialog10000{"10000 rows, file dialog", rows10000.file, 5, true};
    bench::writeFile(rows20.file, bench::boardMap(20, 5, respawns));
    bench::writeFile(rows1000.file, bench::boardMap(1000, 20, respawns));
    bench::writeFile(rows10000.file, bench::boardMap(10000, 20, respawns));
    bench::writeFile(limit.file, bench::itemLines(32768));

    const std::string self = bench::executablePath();
    // The first window writes the settings file; the empty window's peak is the baseline.
    bench::runChild(self, {"--child", "empty"}, env);
    long emptyKiB = 0;
    for (int i = 0; i < 3; ++i)
        emptyKiB = std::max(
            emptyKiB, long(bench::runChild(self, {"--child", "empty"}, env).number("hwm_kib")));

    // The first dialog writes its history file, which every later one finds.
    bench::runChild(self, {"--child", "dialog", rows20.file}, env);
    for (Case* c : {&rows20, &rows1000, &rows10000, &limit, &dialog1000, &dialog10000})
        measure(*c, env);

    using bench::Goal;
    using bench::median;
    const std::string on = ", " + bench::qtPlatform();
    // Until painted beside the load alone; the same from the file dialog beside the choice
    // without it; the load beside reading the file; the peak beside the window without a map.
    const auto chosen = [&](const std::string& map, const Case& c, Goal goal, double target) {
        return bench::report({map + " chosen until painted" + on, median(c.paintedMs), "ms",
                              median(c.loadMs), "the load alone", goal, target, c.ok});
    };
    const auto fromDialog = [&](const std::string& map, const Case& d, const Case& c,
                                double target) {
        return bench::report({map + ", Return in the file dialog until painted" + on,
                              median(d.paintedMs), "ms", median(c.paintedMs),
                              "chosen until painted", Goal::Below, target, d.ok});
    };
    const auto load = [&](const std::string& name, const Case& c, Goal goal, double target) {
        return bench::report({name + on, median(c.loadMs), "ms", median(c.readMs),
                              "read and cut into lines", goal, target, c.ok});
    };
    const auto peak = [&](const std::string& map, const Case& c, Goal goal, double target) {
        return bench::report({"peak memory, " + map + on, c.peakKiB / 1024.0, "MiB",
                              emptyKiB / 1024.0, "window without a map", goal, target, c.ok});
    };
    bool pass = true;
    pass &= chosen("20-row map", rows20, Goal::None, 0);
    pass &= chosen("1000-row map", rows1000, Goal::Below, 25);
    pass &= chosen("10000-row map", rows10000, Goal::Below, 60);
    pass &= fromDialog("1000-row map", dialog1000, rows1000, 25);
    pass &= fromDialog("10000-row map", dialog10000, rows10000, 60);
    pass &= load("load 20-row map", rows20, Goal::None, 0);
    pass &= load("load 1000-row map", rows1000, Goal::Below, 10);
    pass &= load("32768 item lines, refused at the last", limit, Goal::Below, 150);
    pass &= peak("20-row map", rows20, Goal::None, 0);
    pass &= peak("1000-row map", rows1000, Goal::None, 0);
    pass &= peak("32768 item lines", limit, Goal::Below, 64);
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "read") == 0 && argc >= 4)
            return readFile(QString::fromLocal8Bit(argv[3]));
        if (std::strcmp(argv[2], "dialog") == 0 && argc >= 4)
            return runDialog(argc, argv, QString::fromLocal8Bit(argv[3]));
        return runWindow(argc, argv, argv[2],
                         argc >= 4 ? QString::fromLocal8Bit(argv[3]) : QString());
    }
    return launch();
}
