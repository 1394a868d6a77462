// libFuzzer entry point for map files. Any bytes cut into lines must give back exactly those
// bytes, line ends (CR, CR LF, LF) aside. Loaded into a real main window, they must either build a
// board whose counters, rows and height agree, or end in the one load message with the window left
// at its reset size; never a crash or a hang. A board that loaded is then played for a few seconds
// of a match, so odd respawn texts reach the countdown too.
#include "app/Services.h"
#include "app/frmMain.h"
#include "board/MapFileLines.h"
#include "board/MapLoader.h"
#include "clock/Scheduler.h"
#include "platform/Dialogs.h"
#include "platform/ProgramInfo.h"
#include "support/ScriptedDialogs.h"
#include "timing/MatchTimer.h"
#include "timing/RowClicks.h"

#include <QApplication>
#include <QByteArray>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

static void initResources()
{
    Q_INIT_RESOURCE(resources);
}

namespace
{

// One window for the whole run: building one per input would measure Qt, not the loader.
struct Harness {
    int argc = 1;
    char name[16] = "fuzz_maplines";
    char* argv[2] = {name, nullptr};
    std::unique_ptr<QApplication> app;
    QTemporaryDir folder;
    platform::Scheduler clock;
    platform::ScriptedDialogs dialogs;
    std::unique_ptr<frmMain> window;

    Harness()
    {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        initResources();
        app = std::make_unique<QApplication>(argc, argv);
        if (!folder.isValid())
            std::abort();
        platform::overrideProgramFolder(folder.path());
        platform::overrideProgramBaseName(QStringLiteral("Tavik"));
        window = std::make_unique<frmMain>(clock, dialogs, programServices());
        window->setEndProgram([] {});
    }
};

Harness& harness()
{
    static Harness h;
    return h;
}

void check(bool condition)
{
    if (!condition)
        std::abort();
}

// The lines put back together with the ends that were cut off must be the input again.
void checkLines(QByteArrayView data)
{
    MapFileLines lines(data);
    QByteArray line;
    qsizetype pos = 0;
    while (lines.next(line)) {
        check(!line.contains('\r') && !line.contains('\n'));
        check(pos + line.size() <= data.size());
        check(data.sliced(pos, line.size()) == line);
        pos += line.size();
        if (pos < data.size()) {
            check(data[pos] == '\r' || data[pos] == '\n');
            const bool cr = data[pos] == '\r';
            ++pos;
            if (cr && pos < data.size() && data[pos] == '\n')
                ++pos;
        }
    }
    check(pos == data.size());
}

void checkBoard(Harness& h)
{
    frmMain& w = *h.window;
    const Vars& v = w.vars();
    check(int(w.board().rows.size()) == v.ItemCount + 1);
    check(int(w.board().headers.size()) == v.CategoryCount + 1);
    const int messages = h.dialogs.count(QStringLiteral("message"));
    check(messages <= 1);
    if (messages == 1) {
        const auto* m = h.dialogs.last(QStringLiteral("message"));
        check(m->title == QStringLiteral("WTF ?!"));
        check(m->text.startsWith(QStringLiteral("An error occured when reading file (wrong file "
                                                "format ?)\r\nFailed while reading line ")));
        check(w.sizeTwips() == QSize(2050, 700));
        return;
    }
    check(v.NextTop == 600 + 400 * v.CategoryCount + 350 * v.ItemCount);
    check(w.sizeTwips() == QSize(2050, v.NextTop + 500));
}

void playMatch(Harness& h)
{
    frmMain& w = *h.window;
    const int rows = std::min<int>(w.vars().ItemCount, 4);
    w.matchTimer().StartStopGlobalTimer();
    for (int i = 1; i <= rows; ++i) {
        w.rowClicks().rowMouse(i, platform::MouseAction::Press, Qt::LeftButton);
        w.rowClicks().rowMouse(i, platform::MouseAction::Release, Qt::LeftButton);
    }
    h.clock.advanceBy(7000);
    // With the match going, no start may be refused.
    check(h.dialogs.count(QStringLiteral("message")) == 0);
    for (int i = 1; i <= rows; ++i) {
        const QString t = w.board().row(i).lblTimer->text();
        check(t.size() >= 5 && t.contains(u':'));
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    harness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    checkLines(bytes);

    Harness& h = harness();
    h.window->loader().FormInit();
    h.dialogs.asked.clear();
    h.window->loader().loadLines(bytes);
    checkBoard(h);
    if (h.dialogs.count(QStringLiteral("message")) == 0 && h.window->vars().ItemCount > 0)
        playMatch(h);
    return 0;
}
