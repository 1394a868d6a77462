/*
 * Fills the services with the real functions without calling them, so nothing is opened here.
 */
#include "app/Services.h"

#include <QIODevice>

Services programServices()
{
    return {
        .makeHotkeys = platform::createGlobalHotkeys,
        .makeCuePlayer = makeCuePlayer,
        .logClock = [] { return QDateTime::currentDateTime(); },
        .openLogFile = openNewLogFile,
        .openWebPage = OpenWebPage,
    };
}
