#include "app/CommandLine.h"
#include "app/OutsideClose.h"
#include "app/Replay.h"
#include "app/Services.h"
#include "app/frmMain.h"
#include "clock/Scheduler.h"
#include "platform/Dialogs.h"
#include "platform/PlatformChoice.h"
#include "platform/SettingsLocation.h"
#include "platform/TerminationSignals.h"

#include <QApplication>
#include <QDir>
#include <QSessionManager>
#include <cstdio>

int main(int argc, char* argv[])
{
    // The artwork and default settings are compiled into the program library.
    Q_INIT_RESOURCE(resources);
    setProgramIdentity();
    CommandLine::answerHelpOrVersion(argc, argv);
    if (CommandLine::asksForReplay(argc, argv)) {
        // No window is shown: none needs a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        QApplication app(argc, argv);
        CommandLine commandLine;
        if (!commandLine.parse(app.arguments())) {
            commandLine.reportMisuse();
            return 1;
        }
        return replayServerLog(commandLine.replayLog(), commandLine.replayMap(),
                               QDir::currentPath());
    }
    // Without a display Qt would abort with a message that blames the installation.
    if (const QString problem = platform::displayProblem(argc, argv); !problem.isEmpty()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                     qPrintable(problem));
        return 1;
    }
    platform::choosePlatform(argc, argv);
    QApplication app(argc, argv);
    CommandLine commandLine;
    if (!commandLine.parse(app.arguments())) {
        commandLine.reportMisuse();
        return 1;
    }
    platform::decideSettingsLocation();
    // Made and wired before the window, so a signal or the session's end that comes while
    // start-up shows a box is not lost.
    platform::TerminationSignals terminationSignals;
    platform::RealTimeScheduler scheduler;
    platform::QtDialogs dialogs;
    OutsideClose outsideClose(dialogs);
    QObject::connect(&terminationSignals, &platform::TerminationSignals::received, &outsideClose,
                     &OutsideClose::request);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &outsideClose,
                     [&outsideClose](QSessionManager&) { outsideClose.request(); });
    frmMain window(scheduler, dialogs, programServices());
    outsideClose.windowBuilt(window);
    if (!outsideClose.requested()) {
        window.show();
        if (!commandLine.mapFile().isEmpty())
            loadMapArgument(window.loader(), commandLine);
    }
    // Closed during start-up: what a close writes is written, and a main event loop started
    // now would wait for good.
    if (outsideClose.requested())
        return 0;
    return app.exec();
}
