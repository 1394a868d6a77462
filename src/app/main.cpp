#include "board/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/Scheduler.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The artwork and default settings are compiled into the program library.
    Q_INIT_RESOURCE(resources);
    QApplication app(argc, argv);
    // Made first, so a signal that comes during start-up waits for the event loop too.
    platform::TerminationSignals terminationSignals;
    platform::RealTimeScheduler scheduler;
    platform::QtDialogs dialogs;
    frmMain window(scheduler, dialogs);
    QObject::connect(&terminationSignals, &platform::TerminationSignals::received, &window,
                     &frmMain::closeFromOutside);
    window.show();
    return app.exec();
}
