// A hotkey until the screen changes, on a real X server: the benchmark presses and releases the
// keys through XTest on a connection of its own, as the keyboard would, while the window with
// a 20-row map and the match going runs in this process. A row key acts when it comes up, so
// its time runs from the release to the end of the first paint that follows (the paint sent to
// the window system); the baseline is the match clock's key, which acts on its press, from the
// press to the paint. Medians over rounds of the 20 rows (F1 ... F8, F10 ... F12 and A ... I;
// F9 the match clock), each round a fresh window whose rows are all idle.
// Without arguments it launches itself with --child in a fresh program folder.
#include "board/MapLoader.h"
#include "clock/Scheduler.h"
#include "support/Args.h"
#include "support/Child.h"
#include "support/MapWriter.h"
#include "support/ProcessStats.h"
#include "support/ProgramWindow.h"
#include "support/Report.h"
#include "support/ScriptedDialogs.h"
#include "support/Settle.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/uio.h>
#include <vector>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

namespace
{

constexpr int Rows = 20;
constexpr std::uint32_t F9Sym = 0xffc6;

// The key of each row: its key sym and its name in the settings.
std::pair<std::uint32_t, std::string> rowKey(int row)
{
    if (row < 8)
        return {0xffbe + std::uint32_t(row), 'F' + std::to_string(row + 1)};
    if (row < 11)
        return {0xffbe + std::uint32_t(row + 1), 'F' + std::to_string(row + 2)};
    return {std::uint32_t('a' + row - 11), std::string(1, char('A' + row - 11))};
}

// XTest's FakeInput request, written out: the benchmark needs this one request alone.
xcb_extension_t xtestExtension = {"XTEST", 0};

class FakeKeyboard
{
public:
    FakeKeyboard() : c_(xcb_connect(nullptr, nullptr))
    {
        if (xcb_connection_has_error(c_))
            return;
        root_ = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xtestExtension);
        ok_ = ext && ext->present;
        const xcb_setup_t* setup = xcb_get_setup(c_);
        min_ = setup->min_keycode;
        auto* map = xcb_get_keyboard_mapping_reply(
            c_,
            xcb_get_keyboard_mapping(c_, min_,
                                     std::uint8_t(setup->max_keycode - setup->min_keycode + 1)),
            nullptr);
        if (map) {
            per_ = map->keysyms_per_keycode;
            const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(map);
            syms_.assign(syms, syms + xcb_get_keyboard_mapping_keysyms_length(map));
            std::free(map);
        }
    }
    ~FakeKeyboard() { xcb_disconnect(c_); }
    bool ok() const { return ok_; }

    xcb_keycode_t keycodeOf(std::uint32_t sym) const
    {
        for (std::size_t i = 0; per_ > 0 && i < syms_.size(); i += per_)
            if (syms_[i] == sym)
                return xcb_keycode_t(min_ + i / per_);
        return 0;
    }

    // Sends the press or release and waits until the server has read it.
    void send(bool press, xcb_keycode_t key)
    {
        struct {
            std::uint8_t major, minor;
            std::uint16_t length;
            std::uint8_t type, detail;
            std::uint16_t pad0;
            std::uint32_t time, root;
            std::uint8_t pad1[8];
            std::int16_t x, y;
            std::uint8_t pad2[7];
            std::uint8_t device;
        } request{};
        static_assert(sizeof(request) == 36);
        request.type = press ? XCB_KEY_PRESS : XCB_KEY_RELEASE;
        request.detail = key;
        request.root = root_;
        static const xcb_protocol_request_t info = {1, &xtestExtension, 2 /* FakeInput */, 1};
        iovec parts[3];
        parts[2].iov_base = &request;
        parts[2].iov_len = sizeof(request);
        xcb_send_request(c_, 0, parts + 2, &info);
        xcb_flush(c_);
    }

private:
    xcb_connection_t* c_;
    xcb_window_t root_ = 0;
    bool ok_ = false;
    xcb_keycode_t min_ = 0;
    std::size_t per_ = 0;
    std::vector<xcb_keysym_t> syms_;
};

// The time from now until the window's next paint has been handled and sent on, or -1 when
// none comes within the limit.
class NextPaint : public QObject
{
public:
    explicit NextPaint(QWidget& window) : window_(window) { window.installEventFilter(this); }
    void arm() { armed_ = true; }
    double wait(std::chrono::steady_clock::time_point from, int limitMs = 200)
    {
        QEventLoop loop;
        double ms = -1;
        done_ = [&] {
            ms = bench::elapsedMs(from);
            loop.quit();
        };
        QTimer::singleShot(limitMs, &loop, &QEventLoop::quit);
        if (armed_)
            loop.exec();
        armed_ = false;
        done_ = nullptr;
        return ms;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (armed_ && watched == &window_ && event->type() == QEvent::Paint) {
            armed_ = false;
            // What follows the paint (the flush to the window system) runs before this.
            QTimer::singleShot(0, this, [this] {
                if (done_)
                    done_();
            });
        }
        return false;
    }

private:
    QWidget& window_;
    bool armed_ = false;
    std::function<void()> done_;
};

using Window = bench::ProgramWindow<platform::Scheduler, platform::ScriptedDialogs>;

// In the window shown: the map loaded, the keys pressed and released.
int runKeys(Window& program, const QString& path)
{
    program.dialogs.fileAnswers.push_back(platform::ChosenFile{path, QFileInfo(path).fileName()});
    program.window.loader().mnuLoad_Click();
    bench::settle();
    FakeKeyboard keys;
    if (!keys.ok()) {
        std::fprintf(stderr, "no XTest on this display\n");
        return 1;
    }
    const xcb_keycode_t clockKey = keys.keycodeOf(F9Sym);
    NextPaint paint(program.window);
    auto tap = [&](xcb_keycode_t key, bool timePress) {
        paint.arm();
        auto start = std::chrono::steady_clock::now();
        keys.send(true, key);
        const double pressMs = paint.wait(start, timePress ? 200 : 30);
        bench::settle(20);
        paint.arm();
        start = std::chrono::steady_clock::now();
        keys.send(false, key);
        const double releaseMs = paint.wait(start, timePress ? 30 : 200);
        bench::settle(timePress ? 20 : 150);
        return timePress ? pressMs : releaseMs;
    };
    tap(clockKey, true); // the match starts
    bench::settle(200);
    std::vector<double> rowMs, clockMs;
    int missed = 0;
    // A key whose paint did not come is counted as missed.
    const auto keep = [&](double ms, std::vector<double>& into) {
        if (ms < 0)
            ++missed;
        else
            into.push_back(ms);
    };
    for (int row = 0; row < Rows; ++row)
        keep(tap(keys.keycodeOf(rowKey(row).first), false), rowMs);
    // Paused and going again: changes of the match clock.
    for (int i = 0; i < 4; ++i)
        keep(tap(clockKey, true), clockMs);
    for (const double ms : rowMs)
        std::printf("row=%.4f\n", ms);
    for (const double ms : clockMs)
        std::printf("clock=%.4f\n", ms);
    std::printf("missed=%d\n", missed);
    return 0;
}

int launch(int rounds)
{
    if (!std::getenv("DISPLAY")) {
        std::fprintf(stderr, "bench_hotkeys needs an X display (run it under xvfb-run)\n");
        return 1;
    }
    bench::TempFolder folder;
    const bench::Environment env{{"QT_QPA_PLATFORM", "xcb"}, {"TAVIK_BENCH_FOLDER", folder.path()}};
    const std::string self = bench::executablePath();
    // The first window writes the settings file; the keys go into it afterwards.
    bench::runChild(self, {"--child", "empty"}, env);
    {
        std::ofstream ini(folder.file("Tavik.ini"), std::ios::app | std::ios::binary);
        ini << "[Hotkeys]\r\n";
        for (int row = 0; row < Rows; ++row)
            ini << "Row" << row + 1 << "=" << rowKey(row).second << "\r\n";
        ini << "MatchClock=F9\r\n";
    }
    const std::string map = folder.file("board20.txt");
    bench::writeFile(map, bench::boardMap(Rows, 5, {5}));
    std::vector<double> rowMs, clockMs;
    bool ran = true;
    for (int round = 0; round < rounds; ++round) {
        const auto r = bench::runChild(self, {"--child", "keys", map}, env);
        if (r.exitCode != 0 || r.number("missed") != 0) {
            std::fprintf(stderr, "a key run failed (exit %d):\n%s\n", r.exitCode, r.output.c_str());
            ran = false;
        }
        // The child prints one line a key; the values map keeps the last of each, so the
        // lines are read here.
        std::istringstream lines(r.output);
        for (std::string line; std::getline(lines, line);) {
            double ms = 0;
            if (std::sscanf(line.c_str(), "row=%lf", &ms) == 1)
                rowMs.push_back(ms);
            else if (std::sscanf(line.c_str(), "clock=%lf", &ms) == 1)
                clockMs.push_back(ms);
        }
    }
    ran = ran && !rowMs.empty() && !clockMs.empty();
    std::printf("%zu row keys (slowest %.2f ms) and %zu match clock keys (slowest %.2f ms)\n",
                rowMs.size(), bench::largest(rowMs, -1), clockMs.size(),
                bench::largest(clockMs, -1));
    using bench::Goal;
    bool pass = bench::report({"row hotkey released until painted, xcb", bench::median(rowMs), "ms",
                               bench::median(clockMs), "match clock key pressed until painted",
                               Goal::Below, 2.0, ran});
    return pass ? 0 : 1;
}

} // namespace

int main(int argc, char* argv[])
{
    const int rounds = bench::positiveArgument(argc, argv, "--rounds", 3);
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        const bool keys = argc >= 4 && std::strcmp(argv[2], "keys") == 0;
        if (!keys && std::strcmp(argv[2], "empty") != 0)
            return 2;
        bench::initProgramResources();
        QApplication app(argc, argv);
        Window program;
        program.showSettled();
        return keys ? runKeys(program, QString::fromLocal8Bit(argv[3])) : 0;
    }
    return launch(rounds);
}
