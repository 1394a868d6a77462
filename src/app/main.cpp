#include "board/frmMain.h"
#include "platform/Dialogs.h"
#include "platform/PlatformChoice.h"
#include "platform/Scheduler.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    // The artwork and default settings are compiled into the program library.
    Q_INIT_RESOURCE(resources);
    platform::choosePlatform(argc, argv);
    QApplication app(argc, argv);
    platform::RealTimeScheduler scheduler;
    platform::QtDialogs dialogs;
    frmMain window(scheduler, dialogs);
    window.show();
    return app.exec();
}
