#include "board/CommandLine.h"
#include "board/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/PlatformChoice.h"
#include "platform/Scheduler.h"
#include "platform/SettingsLocation.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The artwork and default settings are compiled into the program library.
    Q_INIT_RESOURCE(resources);
    setProgramIdentity();
    CommandLine::answerHelpOrVersion(argc, argv);
    platform::choosePlatform(argc, argv);
    QApplication app(argc, argv);
    CommandLine commandLine;
    if (!commandLine.parse(app.arguments())) {
        commandLine.reportMisuse();
        return 1;
    }
    platform::decideSettingsLocation();
    // Made before the window, so a signal that comes during start-up waits for the event loop.
    platform::TerminationSignals terminationSignals;
    platform::RealTimeScheduler scheduler;
    platform::QtDialogs dialogs;
    frmMain window(scheduler, dialogs);
    QObject::connect(&terminationSignals, &platform::TerminationSignals::received, &window,
                     &frmMain::closeFromOutside);
    window.show();
    if (!commandLine.mapFile().isEmpty())
        loadMapArgument(window.loader(), commandLine);
    return app.exec();
}
